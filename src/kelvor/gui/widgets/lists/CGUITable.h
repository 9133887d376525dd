#pragma once

#include "kelvor/core/SColor.h"
#include "kelvor/gui/IGUIWidgets.h"

#include <vector>

namespace kelvor::gui {

class CGUIScrollBar;
class IGUIFont;

/// Null-terminated, indexed by EGUI_COLUMN_ORDERING.
extern const char* const GUIColumnOrderingNames[EGCO_COUNT + 1];

/// Null-terminated: "ascending" and "descending".
extern const char* const GUIOrderingModeNames[3];

/// Bits of a table's draw flags.
enum EGUI_TABLE_DRAW_FLAGS : std::int32_t {
    EGTDF_ROWS = 1,        ///< A line under every row.
    EGTDF_COLUMNS = 2,     ///< A line at every column's left edge.
    EGTDF_ACTIVE_ROW = 4,  ///< The selected row is highlighted.
};

/// A grid of text cells under a row of column captions: row and optional column selection, sorting by header clicks,
/// column borders that can be dragged, and scroll bars when the content does not fit. Texts too wide for their
/// column end in "...". The parent hears EGEK_TABLE_CHANGED, EGEK_TABLE_ROW_ACTIVATED and EGEK_TABLE_HEADER_CHOSEN.
class CGUITable final : public IGUITable {
public:
    struct Cell {
        std::wstring text;
        std::wstring brokenText;
        video::SColor color{0, 0, 0, 255};
        void* data = nullptr;
    };
    struct Column {
        std::wstring name;
        video::SColor textColor{0, 0, 0, 255};
        std::uint32_t width = 0;
        EGUI_COLUMN_ORDERING orderingMode = EGCO_NONE;
    };
    struct Row {
        std::vector<Cell> items;
    };

    /// Columns and rows a GUI file may hold; larger counts are taken as a broken file.
    static constexpr std::int32_t MaxFileColumns = 256;
    static constexpr std::int32_t MaxFileRows = 65536;
    /// Cells a GUI file may hold, rows times columns: each count alone within its bound can still ask for millions.
    static constexpr std::int64_t MaxFileCells = 65536;
    /// Padding of a cell that a GUI file may give, in pixels.
    static constexpr std::int32_t MaxFileCellPadding = 1024;

    CGUITable(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
              bool clip = true, bool drawBack = false, bool moveOverSelect = true);
    ~CGUITable() override;

    bool onEvent(const SEvent& event) override;
    void draw() override;
    void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
    void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

    /// A negative index or one past the end appends.
    void addColumn(const wchar_t* caption, std::int32_t columnIndex = -1) override;
    void removeColumn(std::uint32_t columnIndex) override;
    std::int32_t getColumnCount() const override { return static_cast<std::int32_t>(m_columns.size()); }
    bool setActiveColumn(std::int32_t index, bool doOrder = false) override;
    std::int32_t getActiveColumn() const override { return m_activeColumn; }
    EGUI_ORDERING_MODE getActiveColumnOrdering() const override { return m_currentOrdering; }
    /// Never narrower than the caption.
    void setColumnWidth(std::uint32_t columnIndex, std::uint32_t width) override;
    void setResizableColumns(bool resizable) override { m_resizableColumns = resizable; }
    bool hasResizableColumns() const override { return m_resizableColumns; }
    void setColumnOrdering(std::uint32_t columnIndex, EGUI_COLUMN_ORDERING mode) override;
    std::int32_t getSelected() const override { return m_selected; }
    std::int32_t getSelectedColumn() const override { return m_selectedColumn; }
    std::int32_t getRowCount() const override { return static_cast<std::int32_t>(m_rows.size()); }
    /// Nothing past the end; the row count appends.
    std::uint32_t addRow(std::uint32_t rowIndex) override;
    void removeRow(std::uint32_t rowIndex) override;
    void clearRows() override;
    void swapRows(std::uint32_t rowIndexA, std::uint32_t rowIndexB) override;
    /// -1 is the active column. Stable: equal texts keep their order.
    void orderRows(std::int32_t columnIndex = -1, EGUI_ORDERING_MODE mode = EGOM_NONE) override;
    /// In screen coordinates. Nothing is written for the header or outside every column.
    void getRowColumn(std::uint32_t x, std::uint32_t y, std::int32_t& row, std::int32_t& column) const override;
    void setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text) override;
    void setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text,
                     video::SColor color) override;
    void setCellData(std::uint32_t rowIndex, std::uint32_t columnIndex, void* data) override;
    void setCellColor(std::uint32_t rowIndex, std::uint32_t columnIndex, video::SColor color) override;
    /// Null out of range.
    const wchar_t* getCellText(std::uint32_t rowIndex, std::uint32_t columnIndex) const override;
    void* getCellData(std::uint32_t rowIndex, std::uint32_t columnIndex) const override;
    /// The text as drawn, cut to its column; null out of range.
    const wchar_t* getBrokenCellText(std::uint32_t rowIndex, std::uint32_t columnIndex) const;
    std::uint32_t getColumnWidth(std::uint32_t columnIndex) const;
    void clear() override;
    void setDrawFlags(std::int32_t flags) override { m_drawFlags = flags; }
    std::int32_t getDrawFlags() const override { return m_drawFlags; }
    void setSelectableColumn(bool selectable) override { m_selectableColumn = selectable; }
    bool getSelectableColumn() const override { return m_selectableColumn; }
    std::int32_t getItemHeight() const { return m_itemHeight; }
    CGUIScrollBar* getVerticalScrollBar() const { return m_verticalScrollBar.get(); }
    CGUIScrollBar* getHorizontalScrollBar() const { return m_horizontalScrollBar.get(); }

    virtual void refreshControls();
    virtual void checkScrollbars();

private:
    void recalculateHeights();
    void recalculateWidths();
    void breakText(const std::wstring& text, std::wstring& brokenText, std::uint32_t cellWidth) const;
    void selectNew(std::int32_t y, bool onlyHover);
    void selectColumn(std::int32_t x, bool onlyHover);
    bool selectColumnHeader(std::int32_t x, std::int32_t y);
    bool dragColumnStart(std::int32_t x, std::int32_t y);
    bool dragColumnUpdate(std::int32_t x);
    /// Where the column row starts on screen, after horizontal scrolling.
    std::int32_t columnRowStart() const;
    /// The width of a text in the table's font; 0 without one.
    std::int32_t textWidth(const wchar_t* text) const;
    void notify(E_GUI_EVENT_KIND kind);

    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    boost::intrusive_ptr<IGUIFont> m_font;
    boost::intrusive_ptr<CGUIScrollBar> m_verticalScrollBar;
    boost::intrusive_ptr<CGUIScrollBar> m_horizontalScrollBar;
    bool m_clip;
    bool m_drawBack;
    bool m_moveOverSelect;
    bool m_selecting = false;
    /// A mouse event is being offered to the scroll bars.
    bool m_offeringToBars = false;
    std::int32_t m_currentResizedColumn = -1;
    std::int32_t m_resizeStart = 0;
    bool m_resizableColumns = true;
    bool m_selectableColumn = false;
    std::int32_t m_itemHeight = 0;
    std::int32_t m_totalItemHeight = 0;
    std::int32_t m_totalItemWidth = 0;
    std::int32_t m_selected = -1;
    std::int32_t m_selectedColumn = -1;
    std::int32_t m_cellHeightPadding = 2;
    std::int32_t m_cellWidthPadding = 5;
    std::int32_t m_activeColumn = -1;
    EGUI_ORDERING_MODE m_currentOrdering = EGOM_NONE;
    std::int32_t m_drawFlags = EGTDF_ROWS | EGTDF_COLUMNS | EGTDF_ACTIVE_ROW;
};

}  // namespace kelvor::gui
