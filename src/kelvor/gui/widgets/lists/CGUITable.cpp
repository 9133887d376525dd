/*
 * Keeps a grid of text cells under a row of captions, sizes it, draws it, and turns mouse events
 * into sorting, selection and column resizing. Rows hold one cell for each column, and the code
 * indexes cells on that assumption, so columns and cells are added and removed together. Changes
 * to the number of rows or to column widths go through recalculateHeights or recalculateWidths,
 * which renew the totals and end in checkScrollbars. The scroll offset is stored nowhere but in
 * the two bars: drawing and hit testing both ask them for it. m_font remembers the font that
 * heights and cut texts were worked out with, so a different skin font is noticed by comparing
 * pointers. onEvent leads to the drag, header and selection helpers, and those that change the
 * choice tell the parent through notify.
 */
#include "kelvor/gui/widgets/lists/CGUITable.h"

#include "kelvor/core/IGUIEnvironment.h"
#include "kelvor/gui/IGUIFont.h"
#include "kelvor/gui/IGUISkin.h"
#include "kelvor/gui/widgets/CGUIScrollBar.h"
#include "kelvor/gui/widgets/WidgetAttributes.h"
#include "kelvor/gui/widgets/lists/ScrollSupport.h"
#include "kelvor/os/Printer.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <utility>

namespace kelvor::gui {

// Indexed by the ordering's value and used for both writing and reading files, so the order must
// follow the enum, and a changed literal no longer matches files already saved.
const char* const GUIColumnOrderingNames[EGCO_COUNT + 1] = {"none",    "custom",         "ascend",
                                                            "descend", "ascend_descend", nullptr};
// There is no literal for EGOM_NONE here, so an ordering's value is not an index into this array,
// unlike the names used for files below.
const char* const GUIOrderingModeNames[3] = {"ascending", "descending", nullptr};

namespace {

/// "CurrentOrdering" in files: every ordering has a literal, its value the index.
const char* const OrderingFileNames[EGOM_COUNT + 1] = {"none", "ascending", "descending", nullptr};

/// Room beside a caption for the sorting arrow.
constexpr std::int32_t ArrowRoom = 15;
/// A drag grabs a column border from this far left of it to this far right.
constexpr std::int32_t GrabLeft = 3;
// Both ends count: a border at x = 100 is grabbed from 97 to 102.
constexpr std::int32_t GrabRight = 2;
/// Pixels that one notch of the wheel scrolls.
constexpr std::int32_t WheelStep = 10;

/// Shorter prefix first, then by the characters' values.
bool textLess(const std::wstring& a, const std::wstring& b) {
    // No locale and no number parsing: "Zoo" comes before "apple", and "10" before "9".
    return a < b;
}

}  // namespace

// The flags are only stored here; every other member starts from its default in the class.
CGUITable::CGUITable(IGUIEnvironment* environment, IGUIElement* parent, std::int32_t id, const core::recti& rectangle,
                     bool clip, bool drawBack, bool moveOverSelect)
    : IGUITable(environment, parent, id, rectangle),
      m_clip(clip),
      m_drawBack(drawBack),
      m_moveOverSelect(moveOverSelect) {
    // Without an environment both bars stay null, which is why the layout and hit testing code
    // checks them before use.
    if (environment) {
        m_verticalScrollBar = addEmbeddedScrollBar(*this, environment, false, {0, 0, 100, 100}, false, -1);
        m_horizontalScrollBar = addEmbeddedScrollBar(*this, environment, true, {0, 0, 100, 100}, false, -1);
    }
    // Takes the font from the skin, so that addColumn can measure captions as soon as the table
    // exists. With m_font still null every text would count as 0 wide.
    refreshControls();
}

// Defined here, where CGUIScrollBar and IGUIFont are included: the header only forward-declares
// them, and releasing the intrusive pointers needs the complete types.
CGUITable::~CGUITable() = default;

std::int32_t CGUITable::textWidth(const wchar_t* text) const {
    return m_font ? m_font->getDimension(text).width : 0;
}

// The parent handles the event before this returns and may change the table meanwhile. selectNew
// and selectColumn store the new selection first and touch no row or column afterwards.
void CGUITable::notify(E_GUI_EVENT_KIND kind) {
    if (m_parent) m_parent->onEvent(SEvent(SEvent::SGUIEvent{this, nullptr, kind}));
}

// The bars are hidden before the totals are renewed, so checkScrollbars finds them hidden and puts
// any bar it shows again back to position 0. The absolute rectangle has to be brought up to date
// first, because the bars' ranges are computed from it.
void CGUITable::refreshControls() {
    IGUIElement::updateAbsolutePosition();
    if (m_verticalScrollBar) m_verticalScrollBar->setVisible(false);
    if (m_horizontalScrollBar) m_horizontalScrollBar->setVisible(false);
    recalculateHeights();
    recalculateWidths();
}

void CGUITable::addColumn(const wchar_t* caption, std::int32_t columnIndex) {
    Column column;
    column.name = caption ? caption : L"";
    // With a caption 40 pixels wide and the default padding of 5, the column starts at 40 + 10 +
    // 15 = 65 pixels. The arrow's room is only part of this first width; setColumnWidth may go
    // down to 50.
    column.width = static_cast<std::uint32_t>(textWidth(column.name.c_str()) + 2 * m_cellWidthPadding + ArrowRoom);
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (skin) column.textColor = skin->getColor(EGDC_BUTTON_TEXT);
    Cell empty;
    if (skin) empty.color = skin->getColor(EGDC_BUTTON_TEXT);
    // Every existing row gets an empty cell at the same position as the new column, in both
    // branches. Without it the loops that index items by column would run past a row's end.
    if (columnIndex < 0 || columnIndex >= getColumnCount()) {
        m_columns.push_back(column);
        for (Row& row : m_rows) row.items.push_back(empty);
    } else {
        m_columns.insert(m_columns.begin() + columnIndex, column);
        for (Row& row : m_rows) row.items.insert(row.items.begin() + columnIndex, empty);
    }
    // The first column becomes the active one without an event to the parent.
    if (m_activeColumn == -1) m_activeColumn = 0;
    recalculateWidths();
}

void CGUITable::removeColumn(std::uint32_t columnIndex) {
    if (columnIndex < m_columns.size()) {
        m_columns.erase(m_columns.begin() + columnIndex);
        // Erases the matching cell from each row, so that later cells stay under their own
        // captions.
        for (Row& row : m_rows) row.items.erase(row.items.begin() + columnIndex);
    }
    // An active column at or behind the removed one falls back to the first column, or to -1 when
    // none is left. With column 2 active, removing column 1 makes column 0 active, while removing
    // column 3 changes nothing.
    if (m_activeColumn >= static_cast<std::int32_t>(columnIndex)) m_activeColumn = m_columns.empty() ? -1 : 0;
    recalculateWidths();
}

// Makes a column the active one and, if asked, picks the new ordering from the column's mode and
// sorts by it. An index out of range returns false and changes nothing. Header clicks arrive here
// with doOrder set.
bool CGUITable::setActiveColumn(std::int32_t index, bool doOrder) {
    if (index < 0 || index >= getColumnCount()) return false;
    const bool changed = index != m_activeColumn;
    m_activeColumn = index;
    if (doOrder) {
        switch (m_columns[static_cast<std::size_t>(index)].orderingMode) {
        case EGCO_NONE: m_currentOrdering = EGOM_NONE; break;
        // The table does not sort such a column itself. The parent is told even if the column was
        // active already, so that it hears of repeated clicks on the same caption.
        case EGCO_CUSTOM:
            m_currentOrdering = EGOM_NONE;
            notify(EGEK_TABLE_HEADER_CHOSEN);
            break;
        case EGCO_ASCENDING: m_currentOrdering = EGOM_ASCENDING; break;
        case EGCO_DESCENDING: m_currentOrdering = EGOM_DESCENDING; break;
        case EGCO_FLIP_ASCENDING_DESCENDING:
            // Anything but ascending turns into ascending, so from EGOM_NONE repeated clicks give
            // ascending, descending, ascending. The ordering belongs to the table, not to the
            // column: after an ascending sort of one column, a click on another flipping column
            // starts with descending.
            m_currentOrdering = m_currentOrdering == EGOM_ASCENDING ? EGOM_DESCENDING : EGOM_ASCENDING;
            break;
        default: m_currentOrdering = EGOM_NONE; break;
        }
        // With EGOM_NONE this returns at once and the rows keep the order they have.
        orderRows(getActiveColumn(), m_currentOrdering);
    }
    // Comes after the sorting, so the parent sees the rows in their new order.
    if (changed) notify(EGEK_TABLE_HEADER_CHOSEN);
    return true;
}

void CGUITable::setColumnWidth(std::uint32_t columnIndex, std::uint32_t width) {
    if (columnIndex >= m_columns.size()) return;
    Column& column = m_columns[columnIndex];
    // The floor is the caption plus padding on both sides: a caption of 40 pixels with padding 5
    // keeps the column at 50 or more, even if 0 is asked for.
    const auto minimum = static_cast<std::uint32_t>(textWidth(column.name.c_str()) + 2 * m_cellWidthPadding);
    column.width = std::max(width, minimum);
    for (Row& row : m_rows) {
        Cell& cell = row.items[columnIndex];
        // The cut texts depend on the column's width, so each cell of this column is cut again
        // from its full text; a wider column brings back characters that were dropped before.
        breakText(cell.text, cell.brokenText, column.width);
    }
    recalculateWidths();
}

std::uint32_t CGUITable::getColumnWidth(std::uint32_t columnIndex) const {
    return columnIndex < m_columns.size() ? m_columns[columnIndex].width : 0;
}

void CGUITable::setColumnOrdering(std::uint32_t columnIndex, EGUI_COLUMN_ORDERING mode) {
    if (columnIndex < m_columns.size()) m_columns[columnIndex].orderingMode = mode;
}

// The index may equal the row count, which appends. The index is returned in either case, so the
// result does not tell whether a row was added.
std::uint32_t CGUITable::addRow(std::uint32_t rowIndex) {
    if (rowIndex > m_rows.size()) return rowIndex;
    Row row;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    Cell empty;
    if (skin) empty.color = skin->getColor(EGDC_BUTTON_TEXT);
    // One cell per column from the start, so that the new row can be indexed like the others.
    row.items.assign(m_columns.size(), empty);
    m_rows.insert(m_rows.begin() + rowIndex, std::move(row));
    recalculateHeights();
    return rowIndex;
}

void CGUITable::removeRow(std::uint32_t rowIndex) {
    if (rowIndex >= m_rows.size()) return;
    m_rows.erase(m_rows.begin() + rowIndex);
    // Only a selection past the new end moves: with three rows and the last one selected, removing
    // a row gives 2 - 1 = 1. Removing the only row gives 0 - 1 = -1, which means no selection.
    if (m_selected >= getRowCount()) m_selected = getRowCount() - 1;
    recalculateHeights();
}

void CGUITable::clearRows() {
    m_rows.clear();
    if (m_verticalScrollBar) m_verticalScrollBar->setPos(0);
    recalculateHeights();
}

void CGUITable::clear() {
    m_rows.clear();
    m_columns.clear();
    if (m_verticalScrollBar) m_verticalScrollBar->setPos(0);
    if (m_horizontalScrollBar) m_horizontalScrollBar->setPos(0);
    recalculateHeights();
    recalculateWidths();
}

// The selection follows its row instead of staying at its index, and orderRows relies on this. An
// index out of range leaves everything as it is.
void CGUITable::swapRows(std::uint32_t rowIndexA, std::uint32_t rowIndexB) {
    if (rowIndexA >= m_rows.size() || rowIndexB >= m_rows.size()) return;
    std::swap(m_rows[rowIndexA], m_rows[rowIndexB]);
    if (m_selected == static_cast<std::int32_t>(rowIndexA))
        m_selected = static_cast<std::int32_t>(rowIndexB);
    else if (m_selected == static_cast<std::int32_t>(rowIndexB))
        m_selected = static_cast<std::int32_t>(rowIndexA);
}

// A bubble sort by the full cell text, not the cut one. It makes n * (n - 1) / 2 comparisons
// whatever the order was before, so 1000 rows take 499500.
void CGUITable::orderRows(std::int32_t columnIndex, EGUI_ORDERING_MODE mode) {
    if (columnIndex == -1) columnIndex = getActiveColumn();
    if (columnIndex < 0 || columnIndex >= getColumnCount()) return;
    if (mode != EGOM_ASCENDING && mode != EGOM_DESCENDING) return;
    const auto c = static_cast<std::size_t>(columnIndex);
    const std::size_t n = m_rows.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // After each pass the row that belongs last among the remaining ones has reached its
        // place, so the last i rows are settled and need no further look.
        for (std::size_t j = 0; j + 1 < n - i; ++j) {
            const std::wstring& a = m_rows[j].items[c].text;
            const std::wstring& b = m_rows[j + 1].items[c].text;
            // Strictly less in both directions: equal texts are never swapped, which keeps the
            // sort stable. Going through swapRows carries the selection along: with "b" selected
            // above "a", ascending order moves the selection from row 0 to row 1.
            if (mode == EGOM_ASCENDING ? textLess(b, a) : textLess(a, b))
                swapRows(static_cast<std::uint32_t>(j), static_cast<std::uint32_t>(j + 1));
        }
    }
}

void CGUITable::getRowColumn(std::uint32_t x, std::uint32_t y, std::int32_t& row, std::int32_t& column) const {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    // Neither output is written on this path or for the header. Further down the row is written
    // before the columns are searched, so a point right of the last column still changes row while
    // column keeps its old value. Callers should give both a value beforehand.
    if (!skin) return;
    // Wide signed arithmetic, because y is unsigned while the table's top can be negative on
    // screen.
    const auto top = static_cast<std::int64_t>(m_absoluteRect.y0) + m_itemHeight;
    if (static_cast<std::int64_t>(y) < top) return;
    const std::int32_t scroll = m_verticalScrollBar ? m_verticalScrollBar->getPos() : 0;
    // With the table's top at 100, items 20 high and a scroll position of 30, y = 131 gives 131 -
    // 120 - 1 + 30 = 40, which is row 2. At y = 120 without scrolling the offset is -1, which the
    // next line takes as row 0.
    const std::int64_t offset = static_cast<std::int64_t>(y) - top - 1 + scroll;
    row = m_itemHeight != 0 && offset >= 0 ? static_cast<std::int32_t>(offset / m_itemHeight) : 0;
    // Below the last row, and in a table without rows, the result is -1 and not the nearest row,
    // unlike selectNew.
    if (row >= getRowCount()) row = -1;
    std::int32_t left = columnRowStart();
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;
    for (const Column& c : m_columns) {
        spans.emplace_back(left, left + static_cast<std::int32_t>(c.width));
        left += static_cast<std::int32_t>(c.width);
    }
    // The spans are half-open and do not overlap, so at most one can match; a column of width 0
    // never does.
    for (std::size_t i = spans.size(); i-- > 0;)
        if (static_cast<std::int64_t>(x) >= spans[i].first && static_cast<std::int64_t>(x) < spans[i].second) {
            column = static_cast<std::int32_t>(i);
            return;
        }
}

// With a skin the cell takes the skin's button text colour, even if setCellColor gave it another
// one before. Only without a skin does it keep its own.
void CGUITable::setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text) {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    const video::SColor color =
        skin ? skin->getColor(EGDC_BUTTON_TEXT)
             : (rowIndex < m_rows.size() && columnIndex < m_columns.size() ? m_rows[rowIndex].items[columnIndex].color
                                                                           : video::SColor{});
    setCellText(rowIndex, columnIndex, text, color);
}

void CGUITable::setCellText(std::uint32_t rowIndex, std::uint32_t columnIndex, const wchar_t* text,
                            video::SColor color) {
    if (rowIndex >= m_rows.size() || columnIndex >= m_columns.size()) return;
    Cell& cell = m_rows[rowIndex].items[columnIndex];
    cell.text = text ? text : L"";
    // The cut text has to be renewed with the full one, since drawing uses brokenText only.
    breakText(cell.text, cell.brokenText, m_columns[columnIndex].width);
    cell.color = color;
}

void CGUITable::setCellColor(std::uint32_t rowIndex, std::uint32_t columnIndex, video::SColor color) {
    if (rowIndex < m_rows.size() && columnIndex < m_columns.size()) m_rows[rowIndex].items[columnIndex].color = color;
}

// The pointer is only stored and handed back: the table never reads through it or deletes it, so
// its owner must keep what it points to alive as long as it is needed.
void CGUITable::setCellData(std::uint32_t rowIndex, std::uint32_t columnIndex, void* data) {
    if (rowIndex < m_rows.size() && columnIndex < m_columns.size()) m_rows[rowIndex].items[columnIndex].data = data;
}

// The pointer leads into the cell itself. It goes stale when the text is set again or when the
// cell's row or column is removed, so copy the text to keep it.
const wchar_t* CGUITable::getCellText(std::uint32_t rowIndex, std::uint32_t columnIndex) const {
    return rowIndex < m_rows.size() && columnIndex < m_columns.size() ? m_rows[rowIndex].items[columnIndex].text.c_str()
                                                                      : nullptr;
}

const wchar_t* CGUITable::getBrokenCellText(std::uint32_t rowIndex, std::uint32_t columnIndex) const {
    return rowIndex < m_rows.size() && columnIndex < m_columns.size()
               ? m_rows[rowIndex].items[columnIndex].brokenText.c_str()
               : nullptr;
}

void* CGUITable::getCellData(std::uint32_t rowIndex, std::uint32_t columnIndex) const {
    return rowIndex < m_rows.size() && columnIndex < m_columns.size() ? m_rows[rowIndex].items[columnIndex].data
                                                                      : nullptr;
}

void CGUITable::recalculateHeights() {
    m_totalItemHeight = 0;
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    IGUIFont* font = skin ? skin->getFont(EGDF_DEFAULT) : nullptr;
    // The item height is measured only when the font differs from the remembered one. A change of
    // m_cellHeightPadding alone has no effect here, so deserializeAttributes drops m_font first to
    // force a new measurement.
    if (font != m_font.get()) {
        m_font = font;
        m_itemHeight = font ? font->getDimension(L"A").height + 2 * m_cellHeightPadding : 0;
    }
    m_totalItemHeight = m_itemHeight * getRowCount();
    checkScrollbars();
}

void CGUITable::recalculateWidths() {
    m_totalItemWidth = 0;
    for (const Column& column : m_columns) m_totalItemWidth += static_cast<std::int32_t>(column.width);
    checkScrollbars();
}

// Decides which bars are needed, sets their ranges and places them. Without a skin or without both
// bars it leaves everything as it was.
void CGUITable::checkScrollbars() {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin || !m_verticalScrollBar || !m_horizontalScrollBar) return;
    const std::int32_t s = skin->getSize(EGDS_SCROLLBAR_SIZE);
    // Remembered before both bars are hidden, so that a bar that stays needed keeps its position
    // and only one that newly appears starts at 0.
    const bool wasVertical = m_verticalScrollBar->isVisible();
    const bool wasHorizontal = m_horizontalScrollBar->isVisible();
    m_verticalScrollBar->setVisible(false);
    m_horizontalScrollBar->setVisible(false);
    const std::int32_t w = m_absoluteRect.x1 - (m_absoluteRect.x0 + 1);
    // The bottom edge as a screen coordinate, not a height; the height follows once the top, the
    // header and a margin are taken off below.
    std::int32_t h = m_absoluteRect.y1;
    if (w < m_totalItemWidth) {
        m_horizontalScrollBar->setVisible(true);
        m_horizontalScrollBar->setMax(m_totalItemWidth - w);
        h -= s;
    }
    // In a table from 0 to 100 in both directions, with items 20 high, this is 100 - 22 = 78. Four
    // rows need 80, so the vertical bar appears with a maximum of 2.
    const std::int32_t clientHeight = h - (m_absoluteRect.y0 + m_itemHeight + 2);
    if (clientHeight < m_totalItemHeight) {
        m_verticalScrollBar->setVisible(true);
        m_verticalScrollBar->setMax(m_totalItemHeight - clientHeight);
        // The vertical bar takes width away, so columns that fitted before may not fit now. With w
        // = 99 and a bar of 16, columns 90 wide in total pass the first test, but 83 < 90 brings
        // up the horizontal bar with a maximum of 7.
        if (!m_horizontalScrollBar->isVisible() && w - s < m_totalItemWidth) {
            m_horizontalScrollBar->setVisible(true);
            m_horizontalScrollBar->setMax(m_totalItemWidth - (w - s));
        }
    }
    const std::int32_t rw = m_relativeRect.getWidth();
    const std::int32_t rh = m_relativeRect.getHeight();
    if (m_verticalScrollBar->isVisible()) {
        if (!wasVertical) m_verticalScrollBar->setPos(0);
        // Positions are relative to the table. When both bars are shown, each one ends short of
        // the corner where they would meet.
        m_verticalScrollBar->setRelativePosition(
            {rw - s, 1, rw - 1, m_horizontalScrollBar->isVisible() ? rh - (1 + s) : rh - 1});
    }
    if (m_horizontalScrollBar->isVisible()) {
        if (!wasHorizontal) m_horizontalScrollBar->setPos(0);
        m_horizontalScrollBar->setRelativePosition(
            {1, rh - s, m_verticalScrollBar->isVisible() ? rw - (1 + s) : rw - 1, rh - 1});
    }
}

// Cuts a text to a column, ending it in "..." if anything was left out. A line break ends it too:
// "ab\ncd" becomes "ab..." in a wide column. Without a skin or a remembered font brokenText is
// left unchanged, so m_font must be set before texts are cut.
void CGUITable::breakText(const std::wstring& text, std::wstring& brokenText, std::uint32_t cellWidth) const {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin || !m_font || !skin->getFont(EGDF_DEFAULT)) return;
    IGUIFont* font = skin->getFont(EGDF_DEFAULT);
    // With characters 10 wide, dots 15 wide in all, a cell of 60 and padding 5, the limits are 50
    // and 35. "abcde" is exactly 50 wide and stays whole; "abcdefg" stops at "f", and since "abcd"
    // would pass 35 the result is "abc...".
    const std::int32_t maxLength = static_cast<std::int32_t>(cellWidth) - 2 * m_cellWidthPadding;
    const std::int32_t maxLengthDots = maxLength - font->getDimension(L"...").width;
    std::wstring line;
    std::wstring dotted;
    bool dottedSet = false;
    std::int32_t width = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] != L'\n'; ++i) {
        const wchar_t c[2] = {text[i], 0};
        const std::int32_t charWidth = font->getDimension(c).width;
        width += charWidth;
        if (width > maxLength) break;
        // The longest prefix that still leaves room for the dots; later, wider prefixes would not.
        if (!dottedSet && font->getDimension(line.c_str()).width + charWidth > maxLengthDots) {
            dotted = line;
            dottedSet = true;
        }
        line += text[i];
    }
    // Stopping early means that something was left out. If no shorter prefix was recorded, line
    // itself still leaves room for the dots: the loop ended at a line break, or one wide character
    // went past both limits at once.
    if (i < text.size())
        brokenText = (dottedSet ? dotted : line) + L"...";
    else
        brokenText = line;
}

std::int32_t CGUITable::columnRowStart() const {
    std::int32_t left = m_absoluteRect.x0 + 1;
    // A hidden bar may still hold an old position, so only a visible one counts. With the table at
    // x = 10 and a position of 30 the columns start at 11 - 30 = -19.
    if (m_horizontalScrollBar && m_horizontalScrollBar->isVisible()) left -= m_horizontalScrollBar->getPos();
    return left;
}

// Selects the row at a screen height. A point in the header or above leaves the selection alone,
// and one below the last row selects the last row.
void CGUITable::selectNew(std::int32_t y, bool onlyHover) {
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    if (!skin) return;
    if (y < m_absoluteRect.y0 + m_itemHeight) return;
    const std::int32_t old = m_selected;
    if (m_itemHeight != 0) {
        const std::int32_t scroll = m_verticalScrollBar ? m_verticalScrollBar->getPos() : 0;
        m_selected = (y - m_absoluteRect.y0 - m_itemHeight - 1 + scroll) / m_itemHeight;
    }
    // For an empty table this gives -1, and the next line keeps it there; with rows present the
    // selection ends up between 0 and the last row.
    if (m_selected >= getRowCount()) m_selected = getRowCount() - 1;
    if (m_selected < 0) m_selected = m_rows.empty() ? -1 : 0;
    // Hovering changes the selection silently, and old already includes it. A release on the row
    // that hovering had selected is therefore reported as EGEK_TABLE_ROW_ACTIVATED, not as a
    // change.
    if (!onlyHover) notify(m_selected == old ? EGEK_TABLE_ROW_ACTIVATED : EGEK_TABLE_CHANGED);
}

// Does nothing unless column selection is turned on. A point beside all columns keeps the selected
// column. Since rows report on their own, a single release can send the parent two events, one for
// the row and one for the column.
void CGUITable::selectColumn(std::int32_t x, bool onlyHover) {
    if (!m_selectableColumn) return;
    std::int32_t left = columnRowStart();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const auto width = static_cast<std::int32_t>(m_columns[i].width);
        if (x >= left && x < left + width) {
            const bool same = m_selectedColumn == static_cast<std::int32_t>(i);
            m_selectedColumn = static_cast<std::int32_t>(i);
            if (!onlyHover) notify(same ? EGEK_TABLE_ROW_ACTIVATED : EGEK_TABLE_CHANGED);
            return;
        }
        left += width;
    }
}

// True only if a caption was hit, which keeps onEvent from starting a row selection. The strip
// right of the last column counts as no caption.
bool CGUITable::selectColumnHeader(std::int32_t x, std::int32_t y) {
    if (y > m_absoluteRect.y0 + m_itemHeight) return false;
    std::int32_t left = columnRowStart();
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const auto width = static_cast<std::int32_t>(m_columns[i].width);
        if (x >= left && x < left + width) {
            setActiveColumn(static_cast<std::int32_t>(i), true);
            return true;
        }
        left += width;
    }
    return false;
}

bool CGUITable::dragColumnStart(std::int32_t x, std::int32_t y) {
    if (!m_resizableColumns || y > m_absoluteRect.y0 + m_itemHeight) return false;
    // Begins at the right edge of the last column and goes left, so where two borders lie close
    // together the right one wins. With columns of 100 and 50 starting at 1, x from 148 to 153
    // takes column 1 and x from 98 to 103 takes column 0. The left edge of the first column is
    // never tried, since no column ends there.
    std::int32_t border = columnRowStart() + m_totalItemWidth;
    for (std::size_t i = m_columns.size(); i-- > 0;) {
        if (x >= border - GrabLeft && x <= border + GrabRight) {
            m_currentResizedColumn = static_cast<std::int32_t>(i);
            m_resizeStart = x;
            return true;
        }
        border -= static_cast<std::int32_t>(m_columns[i].width);
    }
    return false;
}

// The column being dragged may have been removed since the press, so its index is checked on every
// move, and the drag ends if it no longer fits. Both ways out return false, and onEvent ignores
// the result.
bool CGUITable::dragColumnUpdate(std::int32_t x) {
    if (!m_resizableColumns || m_currentResizedColumn < 0 || m_currentResizedColumn >= getColumnCount()) {
        m_currentResizedColumn = -1;
        return false;
    }
    const auto column = static_cast<std::uint32_t>(m_currentResizedColumn);
    const std::int32_t width = static_cast<std::int32_t>(m_columns[column].width) + x - m_resizeStart;
    // Held at 0 before the cast: a negative width would turn into a huge unsigned one and pass the
    // minimum test in setColumnWidth.
    setColumnWidth(column, static_cast<std::uint32_t>(std::max(0, width)));
    // The new width already contains this movement, so the next one is counted from here. Counting
    // from the press each time would add the same distance again.
    m_resizeStart = x;
    return false;
}

bool CGUITable::onEvent(const SEvent& event) {
    if (!isEnabled()) return IGUIElement::onEvent(event);
    // A listener told by notify may drop the last other reference to the table; this one keeps it
    // alive until the event is finished.
    const boost::intrusive_ptr<CGUITable> self(this);
    switch (event.kind) {
    case EEK_GUI:
        // A moved bar needs no work here, because its position is read anew at the next drawing or
        // hit test. Taking the event keeps it from going on to the parent.
        if (event.gui.guiEventKind == EGEK_SCROLL_BAR_CHANGED &&
            (event.gui.caller == m_verticalScrollBar.get() || event.gui.caller == m_horizontalScrollBar.get()))
            return true;
        // Without the focus the release may never arrive, so a drag or selection in progress ends
        // here.
        if (event.gui.guiEventKind == EGEK_FOCUS_LOST) {
            m_currentResizedColumn = -1;
            m_selecting = false;
        }
        break;
    case EEK_MOUSE: {
        const core::position2di p{event.mouse.x, event.mouse.y};
        // A bar hands what it does not take on to its parent, this table, which must not give it back.
        if (m_askingBars) return false;
        // Only a visible bar under the pointer is asked, the vertical one first; the horizontal
        // one gets the event only if the other did not take it.
        const auto tryBars = [&] {
            const bool wasAsking = std::exchange(m_askingBars, true);
            bool taken = false;
            for (CGUIScrollBar* bar : {m_verticalScrollBar.get(), m_horizontalScrollBar.get()})
                if (!taken && bar && bar->isVisible() && bar->getAbsolutePosition().isPointInside(p))
                    taken = bar->onEvent(event);
            m_askingBars = wasAsking;
            return taken;
        };
        switch (event.mouse.mouseEventKind) {
        case EMEK_LEFT_PRESSED:
            if (m_environment->hasFocus(this) && tryBars()) return true;
            // Borders lie inside the header, so the drag has to be tried first: otherwise grabbing
            // one would sort by the column beneath it. Only a press that hits neither starts a row
            // selection.
            if (!dragColumnStart(p.x, p.y) && !selectColumnHeader(p.x, p.y)) m_selecting = true;
            m_environment->setFocus(this);
            return true;
        case EMEK_LEFT_RELEASED:
            // Cleared before any of the returns below, so that no release leaves a drag running.
            m_currentResizedColumn = -1;
            m_selecting = false;
            if (!m_absoluteRect.isPointInside(p)) m_environment->removeFocus(this);
            if (m_environment->hasFocus(this) && tryBars()) return true;
            selectNew(p.y, false);
            // Only x is looked at, so a release over a caption, where selectNew does nothing,
            // still selects the column if columns can be selected.
            selectColumn(p.x, false);
            return true;
        case EMEK_MOVED:
            // A drag goes on even when the pointer leaves the table, while selecting by hovering
            // needs it inside.
            if (m_currentResizedColumn >= 0) dragColumnUpdate(p.x);
            if ((m_selecting || m_moveOverSelect) && m_absoluteRect.isPointInside(p)) {
                selectNew(p.y, true);
                return true;
            }
            break;
        case EMEK_WHEEL:
            // A positive wheel value moves towards the top: one notch from position 30 leads to
            // 20.
            if (m_verticalScrollBar)
                m_verticalScrollBar->setPos(m_verticalScrollBar->getPos() -
                                            WheelStep * platform::toInt(event.mouse.wheel));
            return true;
        default: break;
        }
        break;
    }
    default: break;
    }
    return IGUIElement::onEvent(event);
}

void CGUITable::draw() {
    if (!m_visible) return;
    IGUISkin* skin = m_environment->getSkin();
    if (!skin) return;
    IGUIFont* font = skin->getFont(EGDF_DEFAULT);
    if (!font) return;
    // The skin's font has changed since the texts were cut. recalculateHeights must run first: it
    // stores the new font, which breakText needs, and keeps this block from running again at the
    // next drawing. Column widths stay as they are.
    if (font != m_font.get()) {
        recalculateHeights();
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            for (Row& row : m_rows) breakText(row.items[c].text, row.items[c].brokenText, m_columns[c].width);
    }
    const std::int32_t s = skin->getSize(EGDS_SCROLLBAR_SIZE);
    const bool vertical = m_verticalScrollBar && m_verticalScrollBar->isVisible();
    const bool horizontal = m_horizontalScrollBar && m_horizontalScrollBar->isVisible();
    core::recti tableRect = m_absoluteRect;
    tableRect.x0 += 1;
    tableRect.y0 += 1;
    if (vertical) tableRect.x1 -= s;
    if (horizontal) tableRect.y1 -= s;
    // Two clip areas are used from here on: rows are cut at the header's lower edge so that they
    // cannot scroll over the captions, while captions and column lines may use the whole table
    // without the bars.
    const std::int32_t headerBottom = tableRect.y0 + m_itemHeight;
    core::recti clientClip = tableRect;
    clientClip.y0 = headerBottom + 1;
    clientClip.clipAgainst(m_absoluteClippingRect);
    core::recti tableClip = tableRect;
    tableClip.clipAgainst(m_absoluteClippingRect);

    skin->draw3DSunkenPane(this, skin->getColor(EGDC_3D_HIGH_LIGHT), true, m_drawBack, m_absoluteRect,
                           m_clip ? &m_absoluteClippingRect : nullptr);

    const std::int32_t scrollY = vertical ? m_verticalScrollBar->getPos() : 0;
    const std::int32_t scrollX = horizontal ? m_horizontalScrollBar->getPos() : 0;
    const std::int32_t left = tableRect.x0 - scrollX;
    // The first row's place after scrolling; it lies partly or wholly above the visible area when
    // scrollY is above 0.
    core::recti rowRect{left, headerBottom + 1 - scrollY, left + m_totalItemWidth,
                        headerBottom + 1 - scrollY + m_itemHeight};
    const bool enabled = isEnabled();
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // Rows wholly outside the table are skipped to save work. Those that are partly visible
        // pass and are cut by clientClip.
        if (rowRect.y1 >= m_absoluteRect.y0 && rowRect.y0 <= m_absoluteRect.y1) {
            const bool selected = static_cast<std::int32_t>(i) == m_selected;
            if (m_drawFlags & EGTDF_ROWS)
                skin->draw2DRectangle(this, skin->getColor(EGDC_3D_SHADOW),
                                      {rowRect.x0, rowRect.y1 - 1, rowRect.x1, rowRect.y1}, &clientClip);
            if ((m_drawFlags & EGTDF_ACTIVE_ROW) && selected)
                skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), rowRect, &clientClip);
            std::int32_t x = rowRect.x0;
            for (std::size_t c = 0; c < m_columns.size(); ++c) {
                const auto width = static_cast<std::int32_t>(m_columns[c].width);
                const core::recti text{x + m_cellWidthPadding, rowRect.y0, x + width - m_cellWidthPadding, rowRect.y1};
                // Being disabled outranks being selected, and both outrank the cell's own colour.
                const video::SColor color = !enabled   ? skin->getColor(EGDC_GRAY_TEXT)
                                            : selected ? skin->getColor(EGDC_HIGH_LIGHT_TEXT)
                                                       : m_rows[i].items[c].color;
                font->draw(m_rows[i].items[c].brokenText.c_str(), text, color, false, true, &clientClip);
                x += width;
            }
        }
        // Skipped rows move the rectangle on as well; otherwise the rows after them would be drawn
        // too high.
        rowRect.y0 += m_itemHeight;
        rowRect.y1 += m_itemHeight;
    }

    // The captions start from the same scrolled left edge as the rows, so they stay above their
    // cells, but they ignore scrollY and remain in place.
    std::int32_t x = left;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        const auto width = static_cast<std::int32_t>(m_columns[c].width);
        const core::recti header{x, tableRect.y0, x + width, headerBottom};
        skin->draw3DButtonPaneStandard(this, header, &tableClip);
        if (m_drawFlags & EGTDF_COLUMNS)
            skin->draw2DRectangle(this, skin->getColor(EGDC_3D_SHADOW), {x, clientClip.y0, x + 1, clientClip.y1},
                                  &tableClip);
        if (m_selectableColumn && static_cast<std::int32_t>(c) == m_selectedColumn)
            skin->draw2DRectangle(this, skin->getColor(EGDC_HIGH_LIGHT), {x, tableRect.y0, x + width, tableRect.y1},
                                  &tableClip);
        font->draw(m_columns[c].name.c_str(), {x + m_cellWidthPadding, tableRect.y0, x + width, headerBottom},
                   skin->getColor(enabled ? EGDC_BUTTON_TEXT : EGDC_GRAY_TEXT), false, true, &tableClip);
        if (static_cast<std::int32_t>(c) == m_activeColumn)
            skin->drawIcon(this, m_currentOrdering == EGOM_ASCENDING ? EGDI_CURSOR_UP : EGDI_CURSOR_DOWN,
                           {x + width - m_cellWidthPadding - 5, tableRect.y0 + 7}, 0, 0, false, &tableClip);
        x += width;
    }
    // Fills the header strip from the last column to the table's right edge.
    skin->draw3DButtonPaneStandard(this, {x, tableRect.y0, tableRect.x1, headerBottom}, &tableClip);
    // Comes last, so that whatever the base class draws lies over the table.
    IGUIElement::draw();
}

// Writes the columns first, then each row's cells. deserializeAttributes builds the same keys, so
// the two must change together. Neither the cut texts nor the data pointers are written.
void CGUITable::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const {
    IGUIElement::serializeAttributes(out, options);
    out->addInt("ColumnCount", getColumnCount());
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const auto index = static_cast<std::int32_t>(i);
        const Column& column = m_columns[i];
        out->addString(attributes::numberedKey("Column", index, "name").c_str(), column.name.c_str());
        out->addColor(attributes::numberedKey("Column", index, "color").c_str(), column.textColor);
        out->addInt(attributes::numberedKey("Column", index, "width").c_str(), static_cast<std::int32_t>(column.width));
        out->addEnum(attributes::numberedKey("Column", index, "OrderingMode").c_str(), column.orderingMode,
                     GUIColumnOrderingNames);
    }
    out->addInt("RowCount", getRowCount());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        // A cell's key is the row's key, the column's index and then "text" or "color".
        const std::string row = attributes::numberedKey("Row", static_cast<std::int32_t>(i), "cell");
        for (std::size_t j = 0; j < m_rows[i].items.size(); ++j) {
            const Cell& cell = m_rows[i].items[j];
            const std::string key = row + std::to_string(j);
            out->addString((key + "text").c_str(), cell.text.c_str());
            out->addColor((key + "color").c_str(), cell.color);
        }
    }
    out->addBool("Clip", m_clip);
    out->addBool("DrawBack", m_drawBack);
    out->addBool("MoveOverSelect", m_moveOverSelect);
    out->addBool("ResizableColumns", m_resizableColumns);
    out->addInt("CellWidthPadding", m_cellWidthPadding);
    out->addInt("CellHeightPadding", m_cellHeightPadding);
    out->addEnum("CurrentOrdering", m_currentOrdering, OrderingFileNames);
    out->addInt("DrawFlags", m_drawFlags);
}

// Replaces the whole content. The order matters: columns come before rows, because each row gets
// as many cells as there are columns and each text is cut to its column's width.
void CGUITable::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options) {
    IGUIElement::deserializeAttributes(in, options);
    m_columns.clear();
    const std::int32_t columns = attributes::readBounded(*in, "ColumnCount", MaxFileColumns);
    for (std::int32_t i = 0; i < columns; ++i) {
        Column column;
        column.name = in->getStringW(attributes::numberedKey("Column", i, "name").c_str());
        column.textColor = in->getColor(attributes::numberedKey("Column", i, "color").c_str());
        // Clamped while still signed, since a negative width would become a huge one in the cast.
        column.width = static_cast<std::uint32_t>(
            std::clamp(in->getInt(attributes::numberedKey("Column", i, "width").c_str()), 0, MaxFileCoordinate));
        column.orderingMode = attributes::readEnum(*in, attributes::numberedKey("Column", i, "OrderingMode").c_str(),
                                                   GUIColumnOrderingNames, EGCO_COUNT, EGCO_NONE);
        m_columns.push_back(column);
    }
    // The font is taken afresh below; the cells are broken once it is known.
    m_itemHeight = 0;
    m_totalItemHeight = 0;
    m_totalItemWidth = 0;
    m_font.reset();
    IGUISkin* skin = m_environment ? m_environment->getSkin() : nullptr;
    // breakText does nothing without m_font, so the cells read below would keep an empty
    // brokenText and be drawn blank.
    if (skin && skin->getFont(EGDF_DEFAULT)) m_font = skin->getFont(EGDF_DEFAULT);
    m_rows.clear();
    std::int32_t rows = attributes::readBounded(*in, "RowCount", MaxFileRows);
    // Multiplied in 64 bits. 256 rows of 256 columns make exactly 65536 cells and are still read;
    // 300 rows make 76800, and then no row is read while the columns stay.
    if (std::int64_t{rows} * columns > MaxFileCells) {
        os::Printer::logf(ELL_WARNING, "GUI table of %d rows and %d columns holds more than %lld cells: no rows read",
                          rows, columns, static_cast<long long>(MaxFileCells));
        rows = 0;
    }
    for (std::int32_t i = 0; i < rows; ++i) {
        Row row;
        const std::string rowKey = attributes::numberedKey("Row", i, "cell");
        for (std::size_t j = 0; j < m_columns.size(); ++j) {
            const std::string key = rowKey + std::to_string(j);
            Cell cell;
            cell.text = in->getStringW((key + "text").c_str());
            breakText(cell.text, cell.brokenText, m_columns[j].width);
            cell.color = in->getColor((key + "color").c_str());
            row.items.push_back(std::move(cell));
        }
        m_rows.push_back(std::move(row));
    }
    // Dropped again so that recalculateHeights, called by refreshControls below, sees a new font
    // and measures the items with the padding read next. Otherwise m_itemHeight would stay at the
    // 0 set above.
    m_font.reset();
    m_clip = in->getBool("Clip");
    m_drawBack = in->getBool("DrawBack");
    m_moveOverSelect = in->getBool("MoveOverSelect");
    m_resizableColumns = in->getBool("ResizableColumns");
    // An item's height times the row count must fit: a padding beyond a screen is taken as broken.
    m_cellWidthPadding = std::clamp(in->getInt("CellWidthPadding"), -MaxFileCellPadding, MaxFileCellPadding);
    // The padding counts twice in an item's height: 65536 rows with 2 * 1024 pixels each make
    // 134217728, which leaves 32 bits plenty of room for the font's own height.
    m_cellHeightPadding = std::clamp(in->getInt("CellHeightPadding"), -MaxFileCellPadding, MaxFileCellPadding);
    m_currentOrdering = attributes::readEnum(*in, "CurrentOrdering", OrderingFileNames, EGOM_COUNT, EGOM_NONE);
    m_drawFlags = in->getInt("DrawFlags");
    m_currentResizedColumn = -1;
    m_resizeStart = 0;
    m_selected = -1;
    // No column is active after reading, so orderRows without a column does nothing until
    // setActiveColumn or a click on a caption picks one.
    m_activeColumn = -1;
    m_selecting = false;
    // Has to be last: the heights, widths and bars are worked out from the values read above.
    refreshControls();
}

}  // namespace kelvor::gui
