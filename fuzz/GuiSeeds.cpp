#include "GuiSeeds.h"

namespace {

std::string attribute(const char* kind, const char* name, const std::string& value) {
    return std::string("<") + kind + " name=\"" + name + "\" value=\"" + value + "\"/>";
}

/// An element that is visible, enabled and a tab stop, as an element that lacks the words is not, at a place.
std::string element(const char* type, const char* rect, const std::string& attributes,
                    const std::string& children = "") {
    return std::string("<element type=\"") + type + "\"><attributes>" + attribute("int", "Id", "7") +
           attribute("string", "Caption", std::string(type) + " caption") + attribute("rect", "Rect", rect) +
           attribute("bool", "Visible", "true") + attribute("bool", "Enabled", "true") +
           attribute("bool", "TabStop", "true") + attribute("int", "TabOrder", "2") + attributes + "</attributes>\n" +
           children + "</element>\n";
}

std::string gui(const char* skin, const std::string& body) {
    return std::string("<?xml version=\"1.0\"?>\n<kelvor_gui><attributes>") + attribute("enum", "Skin", skin) +
           attribute("int", "WindowButtonWidth", "15") + attribute("int", "ButtonWidth", "60") +
           attribute("int", "ButtonHeight", "20") + attribute("int", "MessageBoxWidth", "220") +
           attribute("int", "MessageBoxHeight", "120") + "</attributes>\n" + body + "</kelvor_gui>\n";
}

/// A message box with every button and a text of two lines, as it is read.
std::string messageBox(const char* rect) {
    return element("messageBox", rect,
                   attribute("bool", "TabGroup", "true") + attribute("bool", "OkayButton", "true") +
                       attribute("bool", "CancelButton", "true") + attribute("bool", "YesButton", "true") +
                       attribute("bool", "NoButton", "true") +
                       attribute("string", "MessageText", "Leave the island?&#10;The ship will not wait"));
}

/// Every widget in a state that a file may leave it in, inside a window.
std::string widgets() {
    const std::string menuItems = attribute("int", "ItemCount", "4") + attribute("string", "Text0", "Open") +
                                  attribute("int", "CommandID0", "1") + attribute("bool", "Enabled0", "true") +
                                  attribute("bool", "Checked0", "true") + attribute("bool", "IsSeparator1", "true") +
                                  attribute("string", "Text2", "Disabled") + attribute("bool", "Enabled2", "false") +
                                  attribute("string", "Text3", "More") + attribute("bool", "Enabled3", "true");
    const std::string subMenu =
        element("contextMenu", "0, 0, 60, 40",
                attribute("int", "ParentItem", "3") + attribute("int", "ItemCount", "2") +
                    attribute("string", "Text0", "Inside") + attribute("bool", "Enabled0", "true") +
                    attribute("string", "Text1", "Deeper") + attribute("bool", "Enabled1", "true"));
    return element(
        "window", "4, 4, 316, 236", attribute("bool", "TabGroup", "true"),
        element("menu", "0, 0, 300, 20", menuItems, subMenu) +
            element("contextMenu", "150, 30, 230, 110", attribute("position", "Position", "150, 30") + menuItems,
                    subMenu) +
            element("editBox", "10, 30, 140, 80",
                    attribute("bool", "MultiLine", "true") + attribute("bool", "WordWrap", "true") +
                        attribute("int", "MaxChars", "200") + attribute("enum", "HTextAlign", "center") +
                        attribute("enum", "VTextAlign", "lowerRight") +
                        attribute("string", "Caption", "A first line&#13;&#10;and a second that wraps at its end")) +
            element("editBox", "10, 84, 140, 100",
                    attribute("bool", "PasswordBox", "true") + attribute("string", "PasswordChar", "#") +
                        attribute("bool", "OverrideColorEnabled", "true") +
                        attribute("color", "OverrideColor", "ffff0000")) +
            element("button", "10, 104, 70, 124",
                    attribute("bool", "PushButton", "true") + attribute("bool", "Pressed", "true") +
                        attribute("bool", "Border", "false")) +
            element("checkBox", "74, 104, 140, 124", attribute("bool", "Checked", "true")) +
            element("scrollBar", "10, 128, 140, 142",
                    attribute("bool", "Horizontal", "true") + attribute("int", "Max", "30") +
                        attribute("int", "Value", "12") + attribute("int", "SmallStep", "3") +
                        attribute("int", "LargeStep", "9")) +
            element("staticText", "150, 120, 300, 160",
                    attribute("bool", "Border", "true") + attribute("bool", "Background", "true") +
                        attribute("bool", "WordWrap", "true") + attribute("enum", "HTextAlign", "center") +
                        attribute("enum", "VTextAlign", "center") +
                        attribute("string", "Caption", "well-known-words that-do-not-fit in-one-line")) +
            element("spinBox", "10, 146, 90, 164",
                    attribute("float", "Min", "-2") + attribute("float", "Max", "5") +
                        attribute("float", "Step", "0.5") + attribute("int", "DecimalPlaces", "2") +
                        attribute("string", "Caption", "4.5")) +
            element("inOutFader", "0, 0, 312, 232",
                    attribute("color", "FullColor", "ff000000") + attribute("color", "TransColor", "00ffffff")) +
            element("comboBox", "150, 164, 230, 180",
                    // An item's key holds its index as a byte, which the first item's ends the key at.
                    attribute("int", "ItemCount", "2") + attribute("string", "Item", "one") +
                        attribute("string", "Item\x01Text", "two") + attribute("int", "Selected", "1")) +
            element("toolBar", "0, 200, 312, 228", ""));
}

/// A tab control with more tabs than its width shows, along its bottom, the second one active.
std::string tabsAlongTheBottom() {
    std::string tabs;
    for (int i = 0; i < 9; ++i)
        tabs += element("tab", "1, 1, 199, 70",
                        attribute("int", "TabNumber", std::to_string(i)) + attribute("bool", "DrawBackground", "true") +
                            attribute("color", "BackColor", "ff203040") + attribute("color", "TextColor", "ffffff00") +
                            attribute("string", "Caption", "Tab number " + std::to_string(i)),
                        i == 1 ? element("button", "4, 4, 60, 24", "") : "");
    return element("tabControl", "10, 10, 210, 110",
                   attribute("int", "ActiveTab", "1") + attribute("bool", "Border", "true") +
                       attribute("bool", "FillBackground", "true") + attribute("int", "TabHeight", "20") +
                       attribute("enum", "TabVerticalAlignment", "lowerRight"),
                   tabs);
}

}  // namespace

std::vector<std::pair<std::string, std::string>> handLaidGuiFiles() {
    std::vector<std::pair<std::string, std::string>> files = {
        // A modal screen over the whole window, holding a window of its own and a message box; another modal
        // screen that holds nothing, and so goes at once.
        {"byhand-modal.xml", gui("windowsClassic", element("button", "0, 0, 40, 20", "") +
                                                       element("modalScreen", "0, 0, 320, 240", "",
                                                               element("window", "40, 40, 200, 160", "",
                                                                       element("editBox", "10, 30, 140, 50", "") +
                                                                           element("button", "10, 60, 80, 80", "")) +
                                                                   messageBox("60, 60, 280, 180")) +
                                                       element("modalScreen", "0, 0, 320, 240", ""))},
        {"byhand-message-box.xml", gui("windowsMetallic", messageBox("50, 50, 270, 170"))},
        // Both dialogs as large as the screen, so that a press lands on the dialog itself and drags it.
        {"byhand-dialogs.xml", gui("windowsClassic", element("colorSelectDialog", "0, 0, 320, 240", "") +
                                                         element("fileOpenDialog", "10, 10, 310, 230", ""))},
        {"byhand-tabs-along-the-bottom.xml", gui("burning", tabsAlongTheBottom())},
    };
    // Elements nested deeper than a file may nest them.
    std::string nested;
    for (int depth = 0; depth < 70; ++depth) nested = element("staticText", "1, 1, 300, 200", "", nested);
    files.emplace_back("byhand-nested-too-deep.xml", gui("windowsClassic", nested));
    // Every widget under each kind of skin, the last of which no skin is made for.
    for (const char* skin : {"windowsClassic", "windowsMetallic", "burning", "unknown"})
        files.emplace_back(std::string("byhand-widgets-") + skin + ".xml", gui(skin, widgets()));
    return files;
}
