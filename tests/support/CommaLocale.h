#pragma once
// For its life, the process runs in a locale whose decimal separator is a comma (where
// the machine has one installed), so tests see that files and scripts keep the point
// whatever the user's locale. The locale before comes back when it goes, also when an
// assertion ends the test early.
#include <clocale>
#include <string>

namespace tv3test {

class CommaLocale {
public:
    CommaLocale() {
        if (const char* current = std::setlocale(LC_ALL, nullptr)) previous_ = current;
        for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
            if (std::setlocale(LC_ALL, name)) {
                name_ = name;
                return;
            }
        }
    }
    ~CommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    // False when no such locale is installed (the process stays as it was).
    bool Active() const { return !name_.empty(); }
    const std::string& Name() const { return name_; }

private:
    std::string previous_ = "C";
    std::string name_;
};

}  // namespace tv3test
