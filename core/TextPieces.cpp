/*
 * Builds a text as a list of pieces in order. Short appends gather in an open piece at the end,
 * while a taken piece stays closed, so an append after it begins a new one.
 */
#include "core/TextPieces.h"

#include <utility>

TextPieces& TextPieces::operator+=(std::string_view text) {
    if (pieces_.empty() || !pieces_.back().open) {
        pieces_.emplace_back();
        pieces_.back().open = true;
    }
    pieces_.back().text += text;
    return *this;
}

void TextPieces::Take(std::string&& text) {
    // An empty text adds no piece, so an open piece before it goes on collecting appends.
    if (text.empty()) return;
    pieces_.emplace_back();
    pieces_.back().text = std::move(text);
}

void TextPieces::Take(std::shared_ptr<const void> owner, std::string_view text) {
    if (text.empty()) return;
    pieces_.emplace_back();
    pieces_.back().owner = std::move(owner);
    // Just the view is stored: the bytes must stay in place and unchanged while `owner` lives.
    pieces_.back().held = text;
}

std::size_t TextPieces::Size() const {
    std::size_t size = 0;
    for (const Piece& piece : pieces_) size += piece.View().size();
    return size;
}

std::vector<std::string_view> TextPieces::Views() const {
    std::vector<std::string_view> views;
    views.reserve(pieces_.size());
    for (const Piece& piece : pieces_) views.push_back(piece.View());
    return views;
}

void TextPieces::AppendTo(std::string& text) const {
    text.reserve(text.size() + Size());
    for (const Piece& piece : pieces_) text += piece.View();
}

std::string TextPieces::Joined() const {
    std::string text;
    AppendTo(text);
    return text;
}
