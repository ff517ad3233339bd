#pragma once
// The recent-project list: ten places, place 0 the newest, an empty text an empty place.
// Kept in "Tessevar3Recent.txt" beside the configuration file, one path a line.
#include <array>
#include <string>

class RecentProjectList {
public:
    static constexpr int kPlaceCount = 10;

    // Puts the path at place 0. A path already listed (exact, case-sensitive) moves up
    // from its place; otherwise every place moves down one and place 9 is dropped.
    void Add(const std::string& path);

    // Fills the places from the file's lines in order, each without trailing white space
    // and as PathToOpen finds it (as written when that names what is there, else its
    // slashed form when that does: a list written on Windows); an empty line empties its
    // place, lines after the tenth are ignored, places beyond the last line keep their
    // values. False (places unchanged) when the file is missing or unreadable.
    bool Read(const std::string& path);

    // The non-empty places in order, each followed by "\n".
    std::string Text() const;

    // Writes Text() as the whole file; the old file stays whole when the write fails.
    // `error` (optional) receives the reason.
    bool Write(const std::string& path, std::string* error = nullptr) const;

    // "" for an index outside 0..9.
    const std::string& Place(int index) const;

    std::array<std::string, kPlaceCount> places;
};
