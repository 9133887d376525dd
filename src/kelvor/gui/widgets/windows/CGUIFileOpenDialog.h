#pragma once

#include "kelvor/gui/widgets/windows/CGUIDialog.h"

namespace kelvor::io {
class IFileList;
class IFileSystem;
}  // namespace kelvor::io

namespace kelvor::gui {

class CGUIListBox;
class CGUIStaticText;

/// Lists the file system's working directory; choosing a directory again walks into it, and OK reports the chosen
/// file (EGEK_DIALOG_ACCEPTED) before the dialog leaves. Walking changes the working directory for the whole engine.
class CGUIFileOpenDialog final : public CGUIDialog<IGUIFileOpenDialog> {
public:
    CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id);
    ~CGUIFileOpenDialog() override;

    bool onEvent(const SEvent& event) override;

    /// The full name of the chosen file; empty while a directory or nothing is chosen.
    const wchar_t* getFileName() const override { return m_fileName.c_str(); }
    CGUIListBox* getFileListBox() const { return m_fileListBox.get(); }
    CGUIStaticText* getDirectoryLabel() const { return m_directoryLabel.get(); }

private:
    void fillListBox();

    std::wstring m_fileName;
    boost::intrusive_ptr<CGUIListBox> m_fileListBox;
    boost::intrusive_ptr<CGUIStaticText> m_directoryLabel;
    io::IFileSystem* m_fileSystem = nullptr;
    boost::intrusive_ptr<io::IFileList> m_fileList;
};

}  // namespace kelvor::gui
