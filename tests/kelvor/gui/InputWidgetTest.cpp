// The edit box, spin box, combo box and the two dialogs.

#include "GuiFixture.h"
#include "kelvor/core/strings/Strings.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUIEditBox.h"
#include "kelvor/gui/widgets/CGUIScrollBar.h"
#include "kelvor/gui/widgets/CGUISpinBox.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "kelvor/gui/widgets/lists/CGUIComboBox.h"
#include "kelvor/gui/widgets/lists/CGUIListBox.h"
#include "kelvor/gui/widgets/windows/CGUIColorSelectDialog.h"
#include "kelvor/gui/widgets/windows/CGUIFileOpenDialog.h"
#include "kelvor/io/CAttributes.h"
#include "kelvor/io/IFileList.h"
#include "kelvor/io/IFileSystem.h"
#include "kelvor/os/IOSOperator.h"
#include "kelvor/os/ITimer.h"
#include "kelvor/video/driver/IVideoDriver.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>

using namespace kelvor;
using namespace kelvor::gui;
using guitest::EventLog;
using guitest::key;
using guitest::mouse;

namespace {

/// A clipboard in memory.
struct Clipboard final : IOSOperator {
    std::string text;
    bool empty = true;
    void copyToClipboard(const char* t) override {
        // Storing an empty string still counts as a copy, because the separate flag and not the
        // text decides what a paste finds.
        text = t;
        empty = false;
    }
    // Null stands for a clipboard nothing was copied to. The pointer leads into text, so the next
    // copy makes it stale.
    const char* getTextFromClipboard() override { return empty ? nullptr : text.c_str(); }
};

/// A GUI environment of its own over the null device, with the clipboard as its OS operator.
struct ClipboardGui {
    // The members are initialised in this order and destroyed in reverse. The environment is built
    // from the device and the clipboard, so it has to stay last.
    support::NullDevice device;
    boost::intrusive_ptr<Clipboard> clipboard = makeRef<Clipboard>();
    boost::intrusive_ptr<CGUIEnvironment> gui =
        makeRef<CGUIEnvironment>(&device.fileSystem(), device->getVideoDriver(), clipboard.get());
};

/// What an edit box of one line should do with a key, written as plainly as possible.
struct EditModel {
    std::wstring text;
    // The cursor stands apart from the selection: selecting all leaves it where it was, so it need
    // not lie at either end of the marked text.
    int cursor = 0;
    // The selection runs between anchor and end, in either order. Equal values mean nothing is
    // selected, whatever the value is: shift and left, then shift and right from 3 leaves both at
    // 3.
    int anchor = 0;
    int end = 0;
    std::string clipboard;
    // Kept apart from the string so that a paste before the first copy does nothing at all, not
    // even drop the selection.
    bool clipboardSet = false;
    // The greatest number of characters, where 0 means no limit.
    std::size_t max = 0;

    int selStart() const { return std::min(anchor, end); }
    int selEnd() const { return std::max(anchor, end); }
    bool selected() const { return anchor != end; }
    // Removes the marked text and puts the cursor where it began. With anchor 4 and end 1,
    // "abcdef" becomes "aef" and the cursor 1. Anchor and end keep their old values, so callers
    // must reset them afterwards.
    void eraseSelection() {
        text.erase(static_cast<std::size_t>(selStart()), static_cast<std::size_t>(selEnd() - selStart()));
        cursor = selStart();
    }
    // With shift, a new selection starts at the old cursor, while an existing one keeps its anchor
    // and only moves its end. From cursor 3, two steps left give anchor 3, end 2 and then end 1.
    // The anchor must be taken before the cursor changes.
    void move(int to, bool shift) {
        if (shift) {
            if (!selected()) anchor = cursor;
            end = to;
        } else {
            anchor = end = 0;
        }
        cursor = to;
    }
    // Applies one pressed key. The control branch returns by itself, so with control held no
    // character is typed, and backspace, delete, left and right do nothing.
    void apply(std::uint32_t code, bool shift, bool control, wchar_t c) {
        // Taken before any edit, so it is the old length. The cases that use it read it before
        // they change the text.
        const int length = static_cast<int>(text.size());
        if (control) {
            switch (code) {
            case 'A': anchor = 0, end = length; break;
            case 'C':
            case 'X':
                // Without a selection, copy and cut leave the clipboard as it was instead of
                // emptying it.
                if (!selected()) break;
                // The text goes through narrow characters here and back again on paste, so
                // whatever the conversion does to a character is part of the expected result.
                clipboard = core::stringw2stringc(
                    text.substr(static_cast<std::size_t>(selStart()), static_cast<std::size_t>(selEnd() - selStart())));
                clipboardSet = true;
                // Cut drops the selection once the text is gone; copy keeps it. The erase needs
                // the old bounds, so the reset comes second.
                if (code == 'X') eraseSelection(), anchor = end = 0;
                break;
            case 'V': {
                if (!clipboardSet) break;
                // The paste is built in a copy, because the limit can only be judged once the
                // selection is out and the new text is in.
                std::wstring result = text;
                int at = cursor;
                if (selected())
                    result.erase(static_cast<std::size_t>(selStart()), static_cast<std::size_t>(selEnd() - selStart())),
                        at = selStart();
                const std::wstring pasted = core::stringc2stringw(clipboard);
                result.insert(static_cast<std::size_t>(at), pasted);
                // A paste that would be too long is refused whole, not cut short. With a limit of
                // 12, ten characters and three pasted make 13, so text and cursor stay. The
                // selection is dropped either way.
                if (max == 0 || result.size() <= max) text = result, cursor = at + static_cast<int>(pasted.size());
                anchor = end = 0;
                break;
            }
            // Control, shift and home mark from 0 to the cursor and forget any earlier selection,
            // unlike shift and home alone, which keep the anchor. With 2 to 4 marked and the
            // cursor at 4, this gives 0 to 4, the other 2 to 0.
            case EKC_HOME:
                if (shift)
                    anchor = 0, end = cursor;
                else
                    anchor = end = 0;
                // Comes after the selection is set, since end takes the old cursor.
                cursor = 0;
                break;
            // The mirror of home: the marked part runs from the old cursor to the end of the text,
            // again without regard to an earlier anchor.
            case EKC_END:
                if (shift)
                    anchor = cursor, end = length;
                else
                    anchor = end = 0;
                cursor = length;
                break;
            default: break;
            }
            return;
        }
        switch (code) {
        case EKC_BACKSPACE:
            if (text.empty()) break;
            // A selection is removed in place of the character before the cursor, not in addition
            // to it. At cursor 0 with nothing marked no text goes, but anchor and end are still
            // reset to 0.
            if (selected())
                eraseSelection();
            else if (cursor > 0)
                text.erase(static_cast<std::size_t>(cursor) - 1, 1), --cursor;
            anchor = end = 0;
            break;
        // Takes the character after the cursor, so the cursor moves only when a selection is
        // removed.
        case EKC_DELETE:
            if (text.empty()) break;
            if (selected())
                eraseSelection();
            else if (cursor < length)
                text.erase(static_cast<std::size_t>(cursor), 1);
            anchor = end = 0;
            break;
        case EKC_HOME: move(0, shift); break;
        case EKC_END: move(length, shift); break;
        // Without shift the selection goes and the cursor takes one step from where it is, not
        // from an edge of the marked text. With shift at cursor 0 nothing happens and the
        // selection stays.
        case EKC_LEFT:
            if (!shift)
                anchor = end = 0;
            else if (cursor > 0)
                move(cursor - 1, true);
            // The move above has already changed the cursor when shift is held. Without the check
            // on shift it would go two places.
            if (cursor > 0 && !shift) --cursor;
            break;
        case EKC_RIGHT:
            if (!shift)
                anchor = end = 0;
            else if (cursor < length)
                move(cursor + 1, true);
            if (cursor < length && !shift) ++cursor;
            break;
        default:
            // Keys that carry no character end here with the selection intact. A full box refuses
            // typing even when a selection would make room: with 12 of 12 characters and three
            // marked, a letter does nothing, while pasting three characters over them works.
            if (c == 0 || (max != 0 && text.size() >= max)) break;
            // One character takes the place of the whole selection, and the cursor goes just
            // behind it. The start is read before anchor and end are cleared below.
            if (selected())
                text.replace(static_cast<std::size_t>(selStart()), static_cast<std::size_t>(selEnd() - selStart()), 1,
                             c),
                    cursor = selStart() + 1;
            else
                text.insert(static_cast<std::size_t>(cursor), 1, c), ++cursor;
            anchor = end = 0;
            break;
        }
    }
};

/// Folders in memory over the device's file system, which does everything else.
struct FolderTree final : io::IFileSystem {
    struct Entry {
        std::string name;
        bool directory;
    };
    struct List final : io::IFileList {
        std::string folder;
        std::vector<Entry> entries;
        // Backs the pointer that getFullFileName returns, so each such call on the same list
        // replaces the name handed out before.
        std::string full;
        std::uint32_t getFileCount() const override { return static_cast<std::uint32_t>(entries.size()); }
        const char* getFileName(std::uint32_t i) const override {
            // An index past the end gives null here and in getFullFileName, and false in
            // isDirectory, so asking about entry 0 of an empty folder is harmless.
            return i < entries.size() ? entries[i].name.c_str() : nullptr;
        }
        const char* getFullFileName(std::uint32_t i) override {
            if (i >= entries.size()) return nullptr;
            full = folder + "/" + entries[i].name;
            return full.c_str();
        }
        bool isDirectory(std::uint32_t i) const override { return i < entries.size() && entries[i].directory; }
    };
    // Held by reference only, so the device that owns it must outlive the tree.
    io::IFileSystem& base;
    // Keyed by full path without a trailing slash. A folder can be entered only if it has a key
    // here, even when its parent lists it as a directory.
    std::map<std::string, std::vector<Entry>> folders;
    std::string working = "/game";
    explicit FolderTree(io::IFileSystem& b) : base(b) {}

    const char* getWorkingDirectory() const override { return working.c_str(); }
    // Takes one folder name or "..", not a whole path. From "/game", "inner" leads to
    // "/game/inner", and ".." from there cuts at the last slash, back to "/game".
    bool changeWorkingDirectoryTo(const char* path) override {
        const std::string next =
            std::string(path) == ".." ? working.substr(0, working.rfind('/')) : working + "/" + path;
        // Checked before the assignment, so a failed change leaves the working directory alone.
        if (!folders.count(next)) return false;
        working = next;
        return true;
    }
    // The list gets its own copy of the entries and the folder name, so it stays as it is when the
    // working directory changes later. A folder without a key gives an empty list.
    boost::intrusive_ptr<io::IFileList> createFileList() const override {
        auto list = makeRef<List>();
        list->folder = working;
        if (const auto it = folders.find(working); it != folders.end()) list->entries = it->second;
        return list;
    }
    boost::intrusive_ptr<io::IReadFile> createAndOpenFile(const char* n) override { return base.createAndOpenFile(n); }
    boost::intrusive_ptr<io::IReadFile> createMemoryReadFile(const void* m, std::int32_t s, const char* n,
                                                             bool d) override {
        return base.createMemoryReadFile(m, s, n, d);
    }
    boost::intrusive_ptr<io::IWriteFile> createAndWriteFile(const char* n, bool a) override {
        return base.createAndWriteFile(n, a);
    }
    bool addZipFileArchive(const char*, bool, bool) override { return false; }
    bool addPakFileArchive(const char*, bool, bool) override { return false; }
    bool addFolderFileArchive(const char*, bool, bool) override { return false; }
    bool addObfuscationFileMap(const char*, std::uint8_t, const char*) override { return false; }
    bool removeFileArchive(const char*) override { return false; }
    void clear() override {}
    // Paths are resolved by the device's file system, which knows nothing of the working directory
    // kept here.
    std::string getAbsolutePath(std::string_view p) const override { return base.getAbsolutePath(p); }
    std::string getFileDir(std::string_view p) const override { return base.getFileDir(p); }
    std::string getFileBasename(std::string_view p, bool k) const override { return base.getFileBasename(p, k); }
    bool existFile(const char* n) const override { return base.existFile(n); }
    boost::intrusive_ptr<io::IXMLReader> createXMLReader(const char* n) override { return base.createXMLReader(n); }
    boost::intrusive_ptr<io::IXMLReader> createXMLReader(io::IReadFile* f) override { return base.createXMLReader(f); }
    boost::intrusive_ptr<io::IXMLReaderUTF8> createXMLReaderUTF8(const char* n) override {
        return base.createXMLReaderUTF8(n);
    }
    boost::intrusive_ptr<io::IXMLReaderUTF8> createXMLReaderUTF8(io::IReadFile* f) override {
        return base.createXMLReaderUTF8(f);
    }
    boost::intrusive_ptr<io::IXMLWriter> createXMLWriter(const char* n) override { return base.createXMLWriter(n); }
    boost::intrusive_ptr<io::IXMLWriter> createXMLWriter(io::IWriteFile* f) override { return base.createXMLWriter(f); }
    boost::intrusive_ptr<io::IAttributes> createEmptyAttributes(video::IVideoDriver* d) override {
        return base.createEmptyAttributes(d);
    }
};

}  // namespace

// Random keys, with and without shift and control and a length limit, against the plain model above.
TEST(EditBox, RandomKeysMatchAPlainStringModel) {
    ClipboardGui g;
    // A fixed seed, and plain remainders instead of the library's distributions, give the same
    // keys with every standard library, so a failing run and step can be repeated.
    std::mt19937 random(21);
    const std::uint32_t codes[] = {EKC_BACKSPACE, EKC_DELETE, EKC_HOME, EKC_END, EKC_LEFT, EKC_RIGHT,
                                   'A',           'C',        'X',      'V',     'Q',      '7'};
    for (int run = 0; run < 40; ++run) {
        CGUIEditBox* box = g.gui->addEditBox(L"", {10, 10, 300, 30}, true, nullptr, -1);
        EditModel model;
        // Runs 3, 7, 11 and so on up to 39 have the limit, ten of the forty. Box and model must
        // get the same one.
        if (run % 4 == 3) {
            model.max = 12;
            box->setMax(12);
        }
        // The clipboard outlives the run, but each new model starts with none. Without this reset
        // the first paste of a run could bring in text from the run before.
        g.clipboard->empty = true;
        g.gui->setFocus(box);
        for (int step = 0; step < 300; ++step) {
            const std::uint32_t code = codes[random() % std::size(codes)];
            const bool shift = random() % 3 == 0;
            const bool control = random() % 4 == 0;
            // Only two codes type: 'Q' gives a random letter from a to z and '7' a character
            // outside ASCII. The other letters carry 0, so without control they must change
            // nothing.
            const wchar_t c = code == 'Q' ? static_cast<wchar_t>(L'a' + random() % 26) : code == '7' ? L'\u00e9' : 0;
            model.apply(code, shift, control, c);
            g.gui->postEventFromUser(key(code, true, shift, control, c));
            // The first difference ends the test, since each later step builds on this state and
            // would only repeat the failure.
            ASSERT_EQ(box->getText(), model.text) << run << " " << step;
            ASSERT_EQ(box->getCursorPos(), model.cursor) << run << " " << step;
            ASSERT_EQ(box->getSelectionAnchor(), model.anchor) << run << " " << step;
            ASSERT_EQ(box->getSelectionEnd(), model.end) << run << " " << step;
            // Until this run's model has copied something, the clipboard may still hold the text
            // of an earlier run.
            if (model.clipboardSet) {
                ASSERT_EQ(g.clipboard->text, model.clipboard);
            }
        }
        box->remove();
    }
}

TEST(EditBox, ReturnReportsOrBreaksTheLineAndTheMultiLineSwitchKeepsLinesForTheNextKey) {
    guitest::NullGui g;
    EventLog log;
    g.gui.setUserEventReceiver(&log);
    CGUIEditBox* box = g.ui.addEditBox(L"ab", {0, 0, 200, 60});
    g.gui.setFocus(box);
    g.gui.postEventFromUser(key(EKC_END));
    // In a box of one line Return leaves the text alone and reports itself. The focus event from
    // above is not in the log, which keeps only kinds beyond EGEK_LEFT.
    g.gui.postEventFromUser(key(EKC_RETURN));
    EXPECT_STREQ(box->getText(), L"ab");
    EXPECT_EQ(log.events, (std::vector<EventLog::Entry>{{EGEK_EDIT_BOX_ENTER, box}}));

    // Switched to many lines, the box has its lines at once: up and down find them.
    box->setText(L"one\ntwo");
    // The text is set before the switch, so the switch itself has to split it. Nothing else would
    // do so before the next key.
    box->setMultiLine(true);
    EXPECT_EQ(box->getDisplayLines().size(), 2u);
    g.gui.postEventFromUser(key(EKC_DOWN));
    // "one" takes 0 to 2 and the line feed 3, so 4 is the start of "two".
    EXPECT_EQ(box->getCursorPos(), 4);
    g.gui.postEventFromUser(key(EKC_END));
    g.gui.postEventFromUser(key(EKC_RETURN));
    EXPECT_STREQ(box->getText(), L"one\ntwo\n");
    // After Return the cursor stands on the empty third line, at column 0, so up leads to the
    // start of "two", which is 4 again.
    g.gui.postEventFromUser(key(EKC_UP));
    EXPECT_EQ(box->getCursorPos(), 4);

    // Without many lines, a line feed in a wrapping box is a space.
    box->setMultiLine(false);
    box->setWordWrap(true);
    // Set after both switches, so the lines are made under the new settings.
    box->setText(L"a\nb");
    EXPECT_EQ(box->getDisplayLines(), (std::vector<std::wstring>{L"a b"}));
}

TEST(EditBox, LimitsPasswordsBlinkingAndTheMaskFromAFile) {
    ClipboardGui g;
    CGUIEditBox* box = g.gui->addEditBox(L"secret", {0, 0, 200, 20}, true, nullptr, -1);
    g.gui->setFocus(box);
    box->setPasswordBox(true);
    g.gui->postEventFromUser(key('A', true, false, true));
    g.gui->postEventFromUser(key('C', true, false, true));
    // Copy and cut are both refused in a password box, and the refused cut must leave the text as
    // well as the clipboard.
    g.gui->postEventFromUser(key('X', true, false, true));
    EXPECT_TRUE(g.clipboard->empty);
    EXPECT_STREQ(box->getText(), L"secret");
    g.clipboard->copyToClipboard("new");
    // Paste is allowed. The selection of the whole text has survived the refused keys, so "new"
    // replaces "secret" instead of joining it.
    g.gui->postEventFromUser(key('V', true, false, true));
    EXPECT_STREQ(box->getText(), L"new");

    g.gui->postEventFromUser(key(EKC_END));
    // The shorter limit cuts the text at once but leaves the cursor at 3, one past the end of
    // "ne". The keys below show that the box copes with such a cursor.
    box->setMax(2);
    EXPECT_STREQ(box->getText(), L"ne");
    EXPECT_EQ(box->getCursorPos(), 3);  // left as it was
    g.gui->postEventFromUser(key('Z', true, false, false, L'z'));
    EXPECT_STREQ(box->getText(), L"ne");
    // The cursor is beyond the text here, so backspace has to take the last character, not one at
    // an index that no longer exists.
    g.gui->postEventFromUser(key(EKC_BACKSPACE));
    EXPECT_STREQ(box->getText(), L"n");

    // The time is set before the key, because the key restarts the blinking. The cursor then shows
    // for 350 ms and hides for 350: on at 50349, off at 50350, on again at 50700.
    g.gui->getTimer()->setTime(50000);
    g.gui->postEventFromUser(key(EKC_LEFT));
    EXPECT_TRUE(box->isCursorShown());
    g.gui->getTimer()->setTime(50349);
    EXPECT_TRUE(box->isCursorShown());
    g.gui->getTimer()->setTime(50350);
    EXPECT_FALSE(box->isCursorShown());
    g.gui->getTimer()->setTime(50700);
    EXPECT_TRUE(box->isCursorShown());

    const auto attributes = makeRef<io::CAttributes>();
    box->serializeAttributes(attributes.get());
    attributes->setAttribute("PasswordChar", L"");
    auto* other = g.gui->addEditBox(L"", {0, 0, 10, 10}, true, nullptr, -1);
    // This box was not made a password box, so the state can only come from the attributes. Its
    // mask is then read by writing it out again.
    other->deserializeAttributes(attributes.get());
    EXPECT_TRUE(other->isPasswordBox());
    const wchar_t mask[2] = {L'*', 0};
    const auto back = makeRef<io::CAttributes>();
    other->serializeAttributes(back.get());
    EXPECT_EQ(back->getStringW("PasswordChar"), mask);
}

TEST(SpinBox, StepsClampsAndFormatsSafely) {
    guitest::NullGui g;
    EventLog log;
    g.gui.setUserEventReceiver(&log);
    CGUISpinBox* spin = g.ui.addSpinBox(L"1", {0, 0, 100, 20});
    spin->setDecimalPlaces(2);
    spin->setStepSize(0.1f);
    EXPECT_STREQ(spin->getText(), L"1.00");
    // The click is handed to the spin box directly, with the button as its caller, so no mouse
    // position is involved.
    spin->onEvent(SEvent(SEvent::SGUIEvent{spin->getIncreaseButton(), nullptr, EGEK_BUTTON_CLICKED}));
    EXPECT_STREQ(spin->getText(), L"1.10");
    spin->setRange(0.0f, 1.5f);
    for (int i = 0; i < 10; ++i)
        spin->onEvent(SEvent(SEvent::SGUIEvent{spin->getIncreaseButton(), nullptr, EGEK_BUTTON_CLICKED}));
    EXPECT_STREQ(spin->getText(), L"1.50");
    // One click before the range and ten after it. From 1.10 four steps reach 1.50 and the other
    // six are held there, yet each click reports; setting the range does not.
    EXPECT_EQ(log.events.size(), 11u);
    EXPECT_EQ(log.events.back(), (EventLog::Entry{EGEK_SPIN_BOX_CHANGED, spin}));

    // Text that is no number reads as 0, and Return clamps it into the range.
    spin->setRange(5.0f, 9.0f);
    // Setting the text of the inner box alone does not clamp it. Return makes the spin box read
    // it: 0 lies below 5, so 5.00 is shown.
    spin->getEditBox()->setText(L"abc");
    spin->getEditBox()->onEvent(key(EKC_RETURN));
    EXPECT_STREQ(spin->getText(), L"5.00");

    // Bounds the wrong way round, and formats beyond reason, end.
    spin->setRange(10.0f, 2.0f);
    EXPECT_EQ(spin->getMin(), 2.0f);
    EXPECT_EQ(spin->getMax(), 10.0f);
    spin->setDecimalPlaces(1000000);
    EXPECT_EQ(spin->getDecimalPlaces(), CGUISpinBox::MaxDecimalPlaces);
    // Far above the maximum of 10, so the value is held there, as the last check shows.
    spin->setValue(3.4e38f);
    EXPECT_LE(std::wcslen(spin->getText()), 98u);
    // A negative count means the plain format with six decimals.
    spin->setDecimalPlaces(-1);
    EXPECT_STREQ(spin->getText(), L"10.000000");
}

TEST(SpinBox, ABoundThatPrintsOutsideItsRangeShowsTheNearestPrintableNumberAndEnds) {
    constexpr float Inf = std::numeric_limits<float>::infinity();
    // Each case gives the decimals, the range and the text expected once 0 has been brought into
    // the range. An infinite bound is the hard one: adding a step to it changes nothing, so a
    // search for the next printable number would not get anywhere.
    struct Case {
        std::int32_t places;
        float min, max;
        const wchar_t* shown;
    };
    // The box starts at 0, below or above each range.
    const Case cases[] = {
        {0, 0.5f, 10.0f, L"1"},     // 0.5 prints as 0: the next whole number inside
        {0, -10.0f, -0.5f, L"-1"},  // and from above
        {1, 0.01f, 0.02f, L"0.0"},  // narrower than one printed step: the bound as printed
        {2, 1.0f, 5.0f, L"1.00"},   // an ordinary bound prints as itself
        {-1, 0.25f, 0.5f, L"0.250000"}, {-1, Inf, Inf, L"inf"}, {3, -Inf, -Inf, L"-inf"},
    };
    for (const auto& [places, min, max, shown] : cases) {
        // A new environment for each case, so that no value or format is left from the one before.
        guitest::NullGui g;
        CGUISpinBox* spin = g.ui.addSpinBox(L"0", {0, 0, 100, 20});
        spin->setDecimalPlaces(places);
        spin->setRange(min, max);
        EXPECT_STREQ(spin->getText(), shown) << places << " " << min << " " << max;
        // Stepping and confirming end as well, and keep what they show.
        spin->onEvent(SEvent(SEvent::SGUIEvent{spin->getIncreaseButton(), nullptr, EGEK_BUTTON_CLICKED}));
        spin->getEditBox()->onEvent(key(EKC_RETURN));
        spin->setDecimalPlaces(places);
    }

    // From a GUI file, whose numbers may be anything.
    guitest::NullGui g;
    CGUISpinBox* spin = g.ui.addSpinBox(L"0", {0, 0, 100, 20});
    const auto attributes = makeRef<io::CAttributes>();
    // Starts from a complete set as the box writes it, so only the three entries replaced below
    // are unusual.
    spin->serializeAttributes(attributes.get());
    // Every ordering comparison with NaN is false, so this bound cannot hold a value up. The
    // expected text comes from the maximum.
    attributes->setAttribute("Min", std::numeric_limits<float>::quiet_NaN());
    attributes->setAttribute("Max", -Inf);
    attributes->setAttribute("DecimalPlaces", 0);
    spin->deserializeAttributes(attributes.get());
    EXPECT_STREQ(spin->getText(), L"-inf");
}

// The device delivers every event: the list opens below the box, hovering moves its highlight without a word, and
// the click reports once and closes it.
TEST(ComboBox, TheDeviceDrivesTheListWithTheExactEvents) {
    guitest::NullGui g;
    EventLog log;
    // The receiver is set on the device and the events are posted there, so they take the whole
    // way through it to the element under the pointer.
    g.device->setEventReceiver(&log);
    CGUIComboBox* combo = g.ui.addComboBox({10, 10, 150, 30});
    // Adding returns the index of the new item, and the first one becomes the selection without a
    // call to select it.
    EXPECT_EQ(combo->addItem(L"\u03b1\u03bb\u03c6\u03b1"), 0u);
    EXPECT_EQ(combo->getSelected(), 0);
    for (const wchar_t* item : {L"beta", L"gamma", L"delta", L"epsilon", L"zeta", L"eta"}) combo->addItem(item);

    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, 50, 20));
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, 50, 20));
    CGUIListBox* list = combo->getDropDownList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getAbsolutePosition().y0, 30);
    // Five rows for seven items: the list does not grow to show them all.
    EXPECT_EQ(list->getAbsolutePosition().getHeight(), 5 * list->getRowHeight());
    EXPECT_EQ(g.gui.getFocus(), list);
    const int row = list->getRowHeight();
    // The list starts at 30, so 31 is one pixel inside it. Two whole rows and two more pixels lead
    // into the third row, index 2.
    g.device->postEventFromUser(mouse(EMEK_MOVED, 50, 31 + 2 * row + 2));
    EXPECT_EQ(list->getSelected(), 2);
    // Neither opening the list nor moving the highlight may report a change, since nothing has
    // been chosen yet.
    EXPECT_TRUE(log.events.empty());
    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, 50, 31 + 2 * row + 2));
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, 50, 31 + 2 * row + 2));
    EXPECT_EQ(log.events, (std::vector<EventLog::Entry>{{EGEK_COMBO_BOX_CHANGED, combo}}));
    // The list is gone after the choice, so the pointer taken above must not be used from here on.
    EXPECT_EQ(combo->getDropDownList(), nullptr);
    EXPECT_STREQ(combo->getText(), L"gamma");
    EXPECT_EQ(g.gui.getFocus(), combo);

    // Keys change the selection with the list closed; escape closes an open list and changes nothing.
    log.events.clear();
    g.device->postEventFromUser(key(EKC_DOWN));
    g.device->postEventFromUser(key(EKC_END));
    // Down goes from 2 to 3 and the first End to 6. The second End changes nothing and must not
    // report, which leaves two events.
    g.device->postEventFromUser(key(EKC_END));
    EXPECT_EQ(combo->getSelected(), 6);
    EXPECT_EQ(log.events.size(), 2u);
    g.device->postEventFromUser(key(EKC_SPACE, true));
    g.device->postEventFromUser(key(EKC_SPACE, false));
    ASSERT_NE(combo->getDropDownList(), nullptr);
    // The open list has the focus, so it is moved to the combo box for the escape key to arrive
    // there.
    g.gui.setFocus(combo);
    g.device->postEventFromUser(key(EKC_ESCAPE));
    EXPECT_EQ(combo->getDropDownList(), nullptr);
    EXPECT_EQ(combo->getSelected(), 6);

    // Clicking elsewhere closes the list.
    CGUIButton* other = g.ui.addButton({300, 300, 350, 330});
    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, 50, 20));
    g.device->postEventFromUser(mouse(EMEK_LEFT_RELEASED, 50, 20));
    ASSERT_NE(combo->getDropDownList(), nullptr);
    // The press alone is enough: it moves the focus to the button, and the list closes without a
    // release.
    g.device->postEventFromUser(mouse(EMEK_LEFT_PRESSED, 310, 310));
    EXPECT_EQ(g.gui.getFocus(), other);
    EXPECT_EQ(combo->getDropDownList(), nullptr);

    combo->removeItem(0);
    EXPECT_EQ(combo->getSelected(), -1);  // the sixth entry is gone: the last index now is 5
    combo->clear();
    EXPECT_STREQ(combo->getText(), L"");
}

TEST(FileOpenDialog, WalksIntoDirectoriesChoosesFilesAndIgnoresReturnOnNothing) {
    support::NullDevice device;
    const auto files = makeRef<FolderTree>(device.fileSystem());
    // The parent entry is listed by hand, because the tree shows exactly what stands here and adds
    // nothing.
    files->folders["/game"] = {{"..", true}, {"inner", true}, {"readme.txt", false}};
    files->folders["/game/inner"] = {{"..", true}, {"save.txt", false}};
    files->folders["/empty"] = {};
    const auto gui = makeRef<CGUIEnvironment>(files.get(), device->getVideoDriver(), nullptr);
    EventLog log;
    gui->setUserEventReceiver(&log);

    // Return on an empty list, where nothing can be selected, chooses nothing.
    files->working = "/empty";
    // The working directory is set before the dialog is made, as the dialog fills its list from
    // it.
    CGUIFileOpenDialog* empty = gui->addFileOpenDialog(L"Open", false, nullptr, -1);
    empty->getFileListBox()->onEvent(key(EKC_RETURN, false));
    EXPECT_STREQ(empty->getFileName(), L"");
    EXPECT_EQ(files->working, "/empty");
    empty->remove();

    files->working = "/game";
    CGUIFileOpenDialog* dialog = gui->addFileOpenDialog(L"Open", false, nullptr, -1);
    CGUIListBox* list = dialog->getFileListBox();
    ASSERT_EQ(list->getItemCount(), 3u);
    EXPECT_EQ(list->getIcon(1), static_cast<std::int32_t>(gui->getSkin()->getIcon(EGDI_DIRECTORY)));
    EXPECT_EQ(list->getIcon(2), static_cast<std::int32_t>(gui->getSkin()->getIcon(EGDI_FILE)));
    list->setSelected(2);
    // Selecting from code is followed by the event by hand, with the list as caller. The dialog
    // then takes the full name of the selected entry.
    dialog->onEvent(SEvent(SEvent::SGUIEvent{list, nullptr, EGEK_LIST_BOX_CHANGED}));
    EXPECT_STREQ(dialog->getFileName(), L"/game/readme.txt");
    list->setSelected(1);
    dialog->onEvent(SEvent(SEvent::SGUIEvent{list, nullptr, EGEK_LIST_BOX_CHANGED}));
    EXPECT_STREQ(dialog->getFileName(), L"");  // a directory is no choice
    // The list box's own news pass on to the user; the dialog's reports are what counts here.
    const auto reports = [&] {
        std::vector<EventLog::Entry> own;
        for (const EventLog::Entry& e : log.events)
            if (e.kind == EGEK_DIALOG_ACCEPTED || e.kind == EGEK_DIALOG_CANCELLED) own.push_back(e);
        return own;
    };
    // With a directory selected there is no file to accept, so the button reports nothing and the
    // dialog stays open.
    dialog->onEvent(SEvent(SEvent::SGUIEvent{dialog->getOkayButton(), nullptr, EGEK_BUTTON_CLICKED}));
    EXPECT_TRUE(reports().empty());
    // Activating the directory enters it and fills the same list box anew, so the pointer to it
    // stays good.
    dialog->onEvent(SEvent(SEvent::SGUIEvent{list, nullptr, EGEK_LIST_BOX_ACTIVATED}));
    EXPECT_EQ(files->working, "/game/inner");
    EXPECT_STREQ(dialog->getDirectoryLabel()->getText(), L"/game/inner");
    ASSERT_EQ(list->getItemCount(), 2u);

    list->setSelected(1);
    // Activating a file chooses it but does not accept it. The single report checked below comes
    // from the button.
    dialog->onEvent(SEvent(SEvent::SGUIEvent{list, nullptr, EGEK_LIST_BOX_ACTIVATED}));
    EXPECT_STREQ(dialog->getFileName(), L"/game/inner/save.txt");
    dialog->onEvent(SEvent(SEvent::SGUIEvent{dialog->getOkayButton(), nullptr, EGEK_BUTTON_CLICKED}));
    // The dialog has closed itself by now, so its pointer serves only as an address to compare.
    EXPECT_EQ(reports(), (std::vector<EventLog::Entry>{{EGEK_DIALOG_ACCEPTED, dialog}}));
    EXPECT_TRUE(gui->getChildren().empty());

    // Dragging follows the pointer inside the parent and waits while it is outside.
    CGUIFileOpenDialog* second = gui->addFileOpenDialog(L"Open", true, nullptr, -1);
    const core::position2di start = second->getAbsolutePosition().upperLeft();
    second->onEvent(mouse(EMEK_LEFT_PRESSED, start.x + 50, start.y + 5));
    second->onEvent(mouse(EMEK_MOVED, start.x + 60, start.y + 5));
    // This point is outside the parent, so the dialog stays 10 to the right, and the point must
    // not be remembered either.
    second->onEvent(mouse(EMEK_MOVED, 900, start.y + 5));
    EXPECT_EQ(second->getAbsolutePosition().upperLeft(), (core::position2di{start.x + 10, start.y}));
    // Measured from the last point inside, 60, this is 10 more and gives 20 in all. Measured from
    // 900 the dialog would jump far to the left.
    second->onEvent(mouse(EMEK_MOVED, start.x + 70, start.y + 5));
    EXPECT_EQ(second->getAbsolutePosition().upperLeft(), (core::position2di{start.x + 20, start.y}));
    second->onEvent(SEvent(SEvent::SGUIEvent{second->getCloseButton(), nullptr, EGEK_BUTTON_CLICKED}));
    EXPECT_EQ(log.events.back(), (EventLog::Entry{EGEK_DIALOG_CANCELLED, second}));
    EXPECT_TRUE(gui->getChildren().empty());  // its modal screen went with it
}

TEST(ColorSelectDialog, ConvertsHueShowsScrollPositionsAndSharesItsRing) {
    video::SColor color{1, 2, 3, 77};
    // The conversion writes red, green and blue only, so the alpha of 77 set above has to survive.
    video::SColorHSL{0.0f, 1.0f, 0.5f}.toRGB(color);
    EXPECT_EQ(color, (video::SColor{255, 0, 0, 77}));
    // Without saturation the hue does not matter and the result is grey. Half of 255 is 127.5,
    // which is cut to 127, not rounded up.
    video::SColorHSL{1.0f, 0.0f, 0.5f}.toRGB(color);
    EXPECT_EQ(color, (video::SColor{127, 127, 127, 77}));

    guitest::NullGui g;
    EventLog log;
    g.gui.setUserEventReceiver(&log);
    CGUIColorSelectDialog* dialog = g.ui.addColorSelectDialog(L"Colour", false);
    // The dialog is 350 wide and 300 high, centred on the point (320, 240).
    EXPECT_EQ(dialog->getAbsolutePosition(), (core::recti{145, 90, 495, 390}));
    const auto& rows = dialog->getBattery();
    ASSERT_EQ(rows.size(), 7u);
    // The position is beyond the bar's range and is held at its end, so the text shows the
    // greatest value of the row: 360 here, 255 in the row below.
    rows[4].scrollbar->setPos(1000);
    dialog->onEvent(SEvent(SEvent::SGUIEvent{rows[4].scrollbar.get(), nullptr, EGEK_SCROLL_BAR_CHANGED}));
    EXPECT_STREQ(rows[4].edit->getText(), L"360");
    rows[1].scrollbar->setPos(1000);
    dialog->onEvent(SEvent(SEvent::SGUIEvent{rows[1].scrollbar.get(), nullptr, EGEK_SCROLL_BAR_CHANGED}));
    EXPECT_STREQ(rows[1].edit->getText(), L"255");
    ASSERT_NE(dialog->getRingTexture(), nullptr);

    CGUIColorSelectDialog* second = g.ui.addColorSelectDialog(L"Again", false);
    // The same texture pointer, so the second dialog reuses the ring instead of making another.
    EXPECT_EQ(second->getRingTexture(), dialog->getRingTexture());
    EXPECT_EQ(g.device.log.errors(), std::vector<std::string>{});
    dialog->onEvent(SEvent(SEvent::SGUIEvent{dialog->getOkayButton(), nullptr, EGEK_BUTTON_CLICKED}));
    second->onEvent(SEvent(SEvent::SGUIEvent{second->getCancelButton(), nullptr, EGEK_BUTTON_CLICKED}));
    // Exactly two reports: the scroll bar events given to the dialog earlier were not passed on to
    // the user.
    EXPECT_EQ(log.events,
              (std::vector<EventLog::Entry>{{EGEK_DIALOG_ACCEPTED, dialog}, {EGEK_DIALOG_CANCELLED, second}}));
    EXPECT_TRUE(g.gui.getChildren().empty());
}
