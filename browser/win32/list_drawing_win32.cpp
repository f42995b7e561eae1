#include "list_drawing_win32.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "browser_state.h"
#include "control_ids.h"
#include "list_figures.h"
#include "list_order.h"
#include "shown_names.h"
#include "unicode_names.h"

namespace {

bool IsBrowserList(int control_id) {
  return control_id == IDC_FUNCTIONS || control_id == IDC_PARENTS || control_id == IDC_CHILDREN;
}

// A device context of `window` with the font it draws with selected (the
// system's where it has none), for measuring.
struct FontDc {
  HWND window;
  HDC dc;
  HGDIOBJ previous = nullptr;

  explicit FontDc(HWND w) : window(w), dc(GetDC(w)) {
    const auto font = reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0));
    if (font) previous = SelectObject(dc, font);
  }
  ~FontDc() {
    if (previous) SelectObject(dc, previous);
    ReleaseDC(window, dc);
  }
  FontDc(const FontDc&) = delete;
  FontDc& operator=(const FontDc&) = delete;
};

int TextWidth(HDC dc, const std::wstring& text) {
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// The part of item `text` (UTF-8) that can be drawn in `width_pixels`: a
// name of megabytes would otherwise be converted and measured on every
// paint, though no more characters than pixels can show. Each character
// takes a pixel at least, so beyond that DT_END_ELLIPSIS cuts the name
// anyway; a UTF-16 unit comes from three bytes at most. With short names
// on (Ctrl+N) the whole name is shortened first.
std::wstring ItemName(const Browser& browser, const char* text, int width_pixels) {
  if (!text) return {};
  std::string shortened;
  if (browser.short_names) {
    shortened = ShownName(browser, text);
    text = shortened.c_str();
  }
  const std::size_t shown = static_cast<std::size_t>(std::max(width_pixels, 0)) + 2;
  std::string_view name(text);
  if (name.size() > 3 * shown) {
    std::size_t cut = 3 * shown;
    // Not inside a character: back to the first byte of the one cut.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name = name.substr(0, cut);
  }
  std::wstring wide = ShownWide(name);
  if (wide.size() > shown) wide.resize(shown);
  return wide;
}

// The space between two columns, and between the name and the first.
int ColumnGap(HDC dc) {
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  return metrics.tmAveCharWidth * 3 / 2;
}

// The room a header's item needs for `title` in its cell: the title stands
// between the item's margins, and the item takes half a gap on either side
// of the cell (the last one less, to the list's client edge).
int TitleRoom(HDC dc, const char* title) {
  const int margin = 3 * GetSystemMetrics(SM_CXEDGE);
  return TextWidth(dc, WideFromUtf8(title)) + 2 * margin - ColumnGap(dc) / 2;
}

// The width of column `i` of list `list_id`: its sample's, or its header's
// title's where that is wider, so that no title is cut (nor the sort's arrow).
int ColumnWidth(const Browser& browser, HDC dc, int list_id, const ListFigures& samples, int i) {
  const int sample = TextWidth(dc, WideFromUtf8(samples.columns[i]));
  const std::vector<ListColumn> columns = ListColumnsOf(browser, list_id);
  if (static_cast<std::size_t>(i) >= columns.size()) return sample;
  const ListColumn column = columns[static_cast<std::size_t>(i)];
  int title = TitleRoom(dc, ListColumnTitle(column));
  // The column sorted by shows the sort's arrow beside its title, about a
  // line high and as wide, with a margin of its own.
  if (SortOf(browser, list_id).column == column) {
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    title += metrics.tmHeight + 3 * GetSystemMetrics(SM_CXEDGE);
  }
  return std::max(sample, title);
}

// How many of the columns of `samples` fit beside the name in an item of
// `area`, and each one's sample width.
int FittingColumns(const Browser& browser, HDC dc, int list_id, const ListFigures& samples,
                   int columns, const RECT& area, int* sample_widths) {
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  const int gap = ColumnGap(dc);
  const int item = area.right - area.left;
  const int room =
      item - std::min(item / 2, kNameCharsBesideFigures * static_cast<int>(metrics.tmAveCharWidth));
  int used = 0;
  for (int i = 0; i < columns; ++i) {
    const int sample = ColumnWidth(browser, dc, list_id, samples, i);
    if (used + gap + sample > room) return i;
    used += gap + sample;
    sample_widths[i] = sample;
  }
  return columns;
}

// Where the name and the figures of an item of list `list` stand: half a
// character inside each side of `item`.
RECT ItemInside(HDC dc, const RECT& item) {
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  return {item.left + metrics.tmAveCharWidth / 2, item.top, item.right - metrics.tmAveCharWidth / 2,
          item.bottom};
}

// The columns of `figures` that fit beside the name, right-aligned from the
// right edge of `area` leftwards; the name keeps half of the item, or
// kNameCharsBesideFigures average characters where that is less, and columns
// that would take more are left out from the last on (a narrow window shows
// the first figures, a wider one all). Which columns show is decided by the
// columns' sample widths, the same for every item, so that the columns of
// all items stay one above the other; a text wider than its sample widens its
// own cell in its own item, at the name's expense.
// Returns where the name must end.
int DrawFigures(const Browser& browser, HDC dc, int list_id, const ListFigures& figures,
                const RECT& area) {
  const ListFigures samples = FigureColumnSamples(browser, list_id);
  const int gap = ColumnGap(dc);
  std::wstring texts[kMaxFigureColumns];
  int widths[kMaxFigureColumns] = {};
  const int shown = FittingColumns(browser, dc, list_id, samples,
                                   std::min(figures.count, samples.count), area, widths);
  for (int i = 0; i < shown; ++i) {
    texts[i] = WideFromUtf8(figures.columns[i]);
    widths[i] = std::max(widths[i], TextWidth(dc, texts[i]));
  }
  int right = area.right;
  for (int i = shown - 1; i >= 0; --i) {
    RECT cell = {right - widths[i], area.top, right, area.bottom};
    DrawTextW(dc, texts[i].c_str(), static_cast<int>(texts[i].size()), &cell,
              DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    right -= widths[i] + gap;
  }
  return shown > 0 ? right + gap / 2 : area.right;
}

}  // namespace

void MeasureListItem(HWND dialog, MEASUREITEMSTRUCT& item) {
  if (!IsBrowserList(static_cast<int>(item.CtlID))) return;
  // The lists take the dialog's font; before the dialog has one, the system's.
  const FontDc font(dialog);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(font.dc, &metrics);
  item.itemHeight = static_cast<UINT>(std::max<LONG>(metrics.tmHeight, 1));
}

bool DrawListItem(const Browser& browser, const Win32DialogPort& port, const DRAWITEMSTRUCT& item) {
  const int list_id = static_cast<int>(item.CtlID);
  if (item.CtlType != ODT_LISTBOX || !IsBrowserList(list_id)) return false;
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  if (item.itemID == static_cast<UINT>(-1)) {
    // An empty list with the keyboard shows where it is.
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
    return true;
  }
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const bool has_keys = GetFocus() == item.hwndItem;
  const int back = !selected ? COLOR_WINDOW : has_keys ? COLOR_HIGHLIGHT : COLOR_BTNFACE;
  const int fore = selected && has_keys ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
  FillRect(dc, &area, GetSysColorBrush(back));
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF old_colour = SetTextColor(dc, GetSysColor(fore));

  const RECT inside = ItemInside(dc, area);
  // The list keeps no items (LBS_NODATA): the port has each one's name and value.
  const OwnerListItem* shown = port.ListItemAt(item.hwndItem, static_cast<int>(item.itemID));
  const ListFigures figures =
      shown ? ListItemFigures(browser, list_id, static_cast<int>(item.itemID), shown->value)
            : ListFigures{};
  RECT name_area = inside;
  name_area.right = DrawFigures(browser, dc, list_id, figures, inside);
  const std::wstring name =
      ItemName(browser, shown ? shown->text : nullptr, name_area.right - name_area.left);
  DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &name_area,
            DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);

  SetTextColor(dc, old_colour);
  SetBkMode(dc, old_mode);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
  return true;
}

void RepaintListSelection(HWND list) {
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return;
  RECT area;
  if (SendMessageW(list, LB_GETITEMRECT, selected, reinterpret_cast<LPARAM>(&area)) != LB_ERR) {
    InvalidateRect(list, &area, FALSE);
  }
}

ListTextMeasures MeasureListTexts(const Browser& browser, HWND list, int list_id) {
  const FontDc font(list);
  TEXTMETRICW metrics = {};
  GetTextMetricsW(font.dc, &metrics);
  ListTextMeasures measures;
  measures.char_width = metrics.tmAveCharWidth;
  const ListFigures samples = FigureColumnSamples(browser, list_id);
  const int gap = ColumnGap(font.dc);
  for (int i = 0; i < samples.count; ++i) {
    measures.figures_width += gap + ColumnWidth(browser, font.dc, list_id, samples, i);
  }
  return measures;
}

FigureCells MeasureFigureCells(const Browser& browser, HWND list, int list_id) {
  const FontDc font(list);
  RECT client;
  GetClientRect(list, &client);
  const RECT inside = ItemInside(font.dc, client);
  const ListFigures samples = FigureColumnSamples(browser, list_id);
  int widths[kMaxFigureColumns] = {};
  FigureCells cells;
  cells.gap = ColumnGap(font.dc);
  cells.shown = FittingColumns(browser, font.dc, list_id, samples, samples.count, inside, widths);
  int right = inside.right;
  for (int i = cells.shown - 1; i >= 0; --i) {
    cells.right[i] = right;
    cells.left[i] = right - widths[i];
    right -= widths[i] + cells.gap;
  }
  cells.name_left = inside.left;
  return cells;
}

int ChangeColumnsWidth(HWND list) {
  const FontDc font(list);
  const int gap = ColumnGap(font.dc);
  const int sample = TextWidth(font.dc, WideFromUtf8(kChangeColumnSample));
  int width = 0;
  for (const ListColumn column : {ListColumn::kSelfChange, ListColumn::kTotalChange}) {
    width += gap + std::max(sample, TitleRoom(font.dc, ListColumnTitle(column)));
  }
  return width;
}
