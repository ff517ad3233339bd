/*
 * Chooses the visible pieces of a row from least widths alone, before any layout. Every piece is
 * measured first, then the row's total is added up and pieces are dropped from it on paper; only
 * then are the items themselves shown or hidden.
 */
#include "widgets/RowPieces.h"

#include <wx/sizer.h>
#include <wx/window.h>

#include <algorithm>
#include <cstddef>
#include <unordered_set>

int RowItemMinWidth(const wxSizerItem& item) {
    int width = 0;
    if (wxWindow* window = item.GetWindow()) {
        width = window->GetEffectiveMinSize().x;
    } else if (wxSizer* sizer = item.GetSizer()) {
        width = sizer->CalcMin().x;
    } else {
        width = item.GetMinSize().x;  // a spacer's size
    }
    const int flags = item.GetFlag();
    if (flags & wxLEFT) width += item.GetBorder();
    if (flags & wxRIGHT) width += item.GetBorder();
    return std::max(width, 0);
}

int ShowRowPiecesThatFit(wxSizer& row, const std::vector<RowPiece>& pieces, int width) {
    std::unordered_set<const wxSizerItem*> inPieces;
    std::vector<int> pieceWidths(pieces.size(), 0);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (const wxSizerItem* item : pieces[i].items) {
            inPieces.insert(item);
            pieceWidths[i] += RowItemMinWidth(*item);
        }
    }
    // Items in no piece count only while shown. Pieces were measured even when hidden, since they
    // may come back.
    int asked = 0;
    for (const wxSizerItem* item : row.GetChildren()) {
        if (!inPieces.count(item) && item->IsShown()) asked += RowItemMinWidth(*item);
    }
    std::vector<bool> shown(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        shown[i] = pieces[i].wanted;
        if (shown[i]) asked += pieceWidths[i];
    }
    // With 50 outside the pieces, pieces of 30 and 100 and a width of 120, the total goes 180,
    // 150, 50. The first piece stays hidden although it would fit again.
    for (std::size_t i = 0; i < pieces.size() && asked > width; ++i) {
        if (!shown[i]) continue;
        shown[i] = false;
        asked -= pieceWidths[i];
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (wxSizerItem* item : pieces[i].items) {
            if (item->IsShown() != shown[i]) item->Show(shown[i]);
        }
    }
    return asked;
}
