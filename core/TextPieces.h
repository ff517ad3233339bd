#pragma once
// A long text kept as the pieces it was made of. Workers that format the shares of a large
// text each into memory of their own would otherwise have them joined, which copies every
// byte once more into fresh memory, on some machines slower than making the text; a file is
// written from the pieces one after the other instead (WriteFileFromPieces).
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TextPieces {
public:
    // Copies a short text to the end.
    TextPieces& operator+=(std::string_view text);
    // Moves a long text in as a piece of its own.
    void Take(std::string&& text);
    // A piece held by `owner`, which is kept as long as the pieces are.
    void Take(std::shared_ptr<const void> owner, std::string_view text);

    std::size_t Size() const;
    // The pieces in order.
    std::vector<std::string_view> Views() const;
    // The whole text appended to `text`, whose room is made once.
    void AppendTo(std::string& text) const;
    std::string Joined() const;

private:
    struct Piece {
        std::string text;                   // appended to or moved in
        std::shared_ptr<const void> owner;  // or held by an owner, at `held`
        std::string_view held;
        bool open = false;  // short texts are appended to it
        std::string_view View() const { return owner ? held : std::string_view(text); }
    };
    std::vector<Piece> pieces_;
};
