#include "kelvor/gui/widgets/windows/CGUIFileOpenDialog.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/core/strings/Strings.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/CGUIButton.h"
#include "kelvor/gui/widgets/CGUIStaticText.h"
#include "kelvor/gui/widgets/lists/CGUIListBox.h"
#include "kelvor/io/IFileList.h"
#include "kelvor/io/IFileSystem.h"

namespace kelvor::gui {

CGUIFileOpenDialog::CGUIFileOpenDialog(const wchar_t* title, IGUIEnvironment* environment, IGUIElement* parent,
                                       std::int32_t id)
    : CGUIDialog(title, environment, parent, id, {350, 250}) {
    if (!environment || !environment->getSkin()) return;
    const std::int32_t w = m_relativeRect.getWidth();
    m_fileListBox = environment->addListBox({10, 55, w - 90, 230}, this, -1, true);
    m_fileListBox->setSubElement(true);
    m_fileListBox->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT);
    m_directoryLabel = environment->addStaticText(L"", {10, 30, w - 90, 50}, true, false, this, -1, false);
    m_directoryLabel->setSubElement(true);
    m_directoryLabel->setAlignment(EGUIA_UPPERLEFT, EGUIA_LOWERRIGHT, EGUIA_UPPERLEFT, EGUIA_UPPERLEFT);
    m_fileSystem = environment->getFileSystem();
    setTabGroup(true);
    fillListBox();
}

CGUIFileOpenDialog::~CGUIFileOpenDialog() = default;

void CGUIFileOpenDialog::fillListBox() {
    IGUISkin* skin = m_environment->getSkin();
    if (!m_fileSystem || !skin || !m_fileListBox) return;
    m_fileList.reset();
    m_fileListBox->clear();
    m_fileList = m_fileSystem->createFileList();
    if (m_fileList) {
        for (std::uint32_t i = 0; i < m_fileList->getFileCount(); ++i) {
            const EGUI_DEFAULT_ICON icon = m_fileList->isDirectory(i) ? EGDI_DIRECTORY : EGDI_FILE;
            m_fileListBox->addItem(core::stringc2stringw(m_fileList->getFileName(i)).c_str(),
                                   static_cast<std::int32_t>(skin->getIcon(icon)));
        }
    }
    m_directoryLabel->setText(core::stringc2stringw(m_fileSystem->getWorkingDirectory()).c_str());
}

bool CGUIFileOpenDialog::onEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    // Answering removes the dialog from inside its own handler.
    const boost::intrusive_ptr<CGUIFileOpenDialog> self(this);
    switch (event.kind) {
    case EEK_GUI: {
        const IGUIElement* caller = event.gui.caller;
        // The selection as the list box has it: none (-1) when the list is empty or nothing is chosen.
        const std::int32_t selected = m_fileListBox ? m_fileListBox->getSelected() : -1;
        const bool valid = m_fileList && m_fileSystem && selected >= 0 &&
                           static_cast<std::uint32_t>(selected) < m_fileList->getFileCount();
        const auto index = static_cast<std::uint32_t>(selected);
        switch (event.gui.guiEventKind) {
        case EGEK_FOCUS_LOST: m_dragging = false; break;
        case EGEK_BUTTON_CLICKED:
            if (caller == m_closeButton.get() || caller == m_cancelButton.get()) {
                finish(EGEK_DIALOG_CANCELLED);
                return true;
            }
            if (caller == m_okayButton.get() && !m_fileName.empty()) {
                finish(EGEK_DIALOG_ACCEPTED);
                return true;
            }
            break;
        case EGEK_LIST_BOX_CHANGED:
            if (valid)
                m_fileName = m_fileList->isDirectory(index) ? std::wstring()
                                                            : core::stringc2stringw(m_fileList->getFullFileName(index));
            break;
        case EGEK_LIST_BOX_ACTIVATED:
            if (!valid) break;
            if (!m_fileList->isDirectory(index)) {
                m_fileName = core::stringc2stringw(m_fileList->getFullFileName(index));
                return true;
            }
            m_fileSystem->changeWorkingDirectoryTo(m_fileList->getFileName(index));
            fillListBox();
            m_fileName.clear();
            break;
        default: break;
        }
        break;
    }
    case EEK_MOUSE:
        if (event.mouse.mouseEventKind == EMEK_WHEEL) return m_fileListBox ? m_fileListBox->onEvent(event) : false;
        if (dragWithMouse(event, false)) return true;
        break;
    default: break;
    }
    return IGUIElement::onEvent(event);
}

}  // namespace kelvor::gui
