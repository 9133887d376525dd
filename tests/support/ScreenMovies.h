#pragma once

#include "game/data/CTextManager.h"
#include "game/data/DataFiles.h"
#include "game/menus/IMenuBase.h"
#include "game/menus/MenuMgr.h"
#include "menuqz/RenderQZ.h"
#include "platform/Bytes.h"
#include "qbswf/base/qb_file.h"
#include "qbswf/support/FlashFixture.h"
#include "qbswf/timeline/root.h"
#include "support/TempFolder.h"
#include "tools/tables/TableWriter.h"

#include <map>
#include <memory>
#include <string>

namespace support {

/// The game's screens on movies of the test's own: the menu layer started without a driver, every movie read from
/// `files`, and no text table, whatever a game before in this process read. Header only: the areas that use it link
/// the game, the table writer and test_flash already.
class ScreenMovies : public FlashFixture {
protected:
    ScreenMovies() {
        s_current = this;
        CTextManager::GetInstance()->Clear();
        menuLayer = RenderQZ::Initialize(RenderQZ::InitializationParameters{});
        menuLayer->GetDefaultContext()->file_opener = [](const char* path) -> std::unique_ptr<qbswf::qb_file> {
            const auto file = s_current->files.find(path);
            if (file == s_current->files.end()) return nullptr;
            return std::make_unique<qbswf::qb_file>(qbswf::qb_file::memory_buffer,
                                                    static_cast<int>(file->second.size()), file->second.data());
        };
    }
    /// After the fixture's own members, the movies among them.
    ~ScreenMovies() override {
        menuLayer.reset();
        RenderQZ::Finalize();
        CTextManager::GetInstance()->Clear();
        s_current = nullptr;
    }

    /// What a screen's movie noted in _root.log since the last call.
    static std::string takeLog(IMenuBase& screen) {
        if (!screen.GetRoot()) return "(no movie)";
        const std::string log = screen.GetRoot()->get_variable("log").c_str();
        screen.GetRoot()->set_variable("log", "");
        return log;
    }

    /// The text table holds these rows alone, in English, written into the data folder and read as the game reads it.
    static void useTexts(const std::map<int, std::string>& rows, const TempFolder& data) {
        tables::TableData table;
        table.stringTypes = {GameCommon::CellType::UInt8, GameCommon::CellType::UInt8, GameCommon::CellType::UInt16};
        table.strings.assign(rows.empty() ? 0 : static_cast<std::size_t>(rows.rbegin()->first + 1), {"", "", ""});
        for (const auto& [id, text] : rows) table.strings[static_cast<std::size_t>(id)][2] = text;
        const tables::Written written = tables::writeTable(table);
        ASSERT_TRUE(written) << written.error;
        data.write("TEXT_VALUE.she", std::string(platform::asText(written.bytes)));
        GameCommon::setPackedMode(false);
        CTextManager::GetInstance()->Clear();
        CTextManager::GetInstance()->Set("data/odsbinary/TEXT_VALUE.she");
        GameCommon::setPackedMode(true);
    }

    /// Whose default context the test's screens load on.
    qbswf::player_context* menuContext() const { return menuLayer->GetDefaultContext(); }
    /// Menus lent the test's layer, as the application lends them its own.
    std::unique_ptr<MenuMgr> lentMenus() const {
        auto menus = std::make_unique<MenuMgr>();
        menus->SetMenuLayer(menuLayer.get());
        return menus;
    }

    std::unique_ptr<MenuLayer> menuLayer;

private:
    static inline ScreenMovies* s_current = nullptr;
};

}  // namespace support
