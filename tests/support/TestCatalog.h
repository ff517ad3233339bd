/*
 * Turns a map of originals and translations into the bytes of a GNU .mo file and installs them as
 * the process's translations. The constructor builds the bytes, hands them to a loader and adds
 * one catalogue, at which point the toolkit asks the loader for its languages and then for the
 * data. The installed translations are global, so two of these objects alive together would
 * replace each other.
 */
#pragma once
// A message catalogue made in memory for the life of the object: wxGetTranslation then
// answers with its translations. For test programs without translations of their own: none
// are in force again when it goes.
#include <wx/arrstr.h>
#include <wx/translation.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace tv3test {

class TestCatalog {
public:
    explicit TestCatalog(std::map<std::string, std::string> translations) {
        auto* translationsObject = new wxTranslations;
        translationsObject->SetLoader(new Loader(MoData(translations)));
        // Must be a language the loader lists as available, and loader and language must be set
        // before AddCatalog, which loads through them.
        translationsObject->SetLanguage("xx");
        wxTranslations::Set(translationsObject);  // owned by the toolkit from here
        translationsObject->AddCatalog("tv3test");
    }
    // Set deletes the installed object, and the loader it owns with it.
    ~TestCatalog() { wxTranslations::Set(nullptr); }
    TestCatalog(const TestCatalog&) = delete;
    TestCatalog& operator=(const TestCatalog&) = delete;

private:
    // The GNU .mo layout: header, the original and translated string tables, the strings.
    static std::string MoData(const std::map<std::string, std::string>& translations) {
        const std::uint32_t count = static_cast<std::uint32_t>(translations.size());
        const std::uint32_t header = 28;
        const std::uint32_t originals = header;
        const std::uint32_t translated = originals + 8 * count;
        // Each table entry is 8 bytes, a length and an offset. With two pairs the tables start at
        // 28 and 44 and the strings at 60.
        std::uint32_t strings = translated + 8 * count;
        std::string tables, texts;
        std::string originalTable, translatedTable;
        auto put = [](std::string& out, std::uint32_t v) {
            // Low byte first; a reader learns the byte order from the magic number.
            for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
        };
        // The map iterates in byte order, which gives the sorted originals the format requires.
        // Both loops must run in the same order, as entry i of one table belongs to entry i of the
        // other.
        for (const auto& pair : translations) {
            put(originalTable, static_cast<std::uint32_t>(pair.first.size()));
            // Taken before the text is appended, so it is where the text will start. The length
            // leaves out the closing zero byte.
            put(originalTable, strings + static_cast<std::uint32_t>(texts.size()));
            texts += pair.first + '\0';
        }
        for (const auto& pair : translations) {
            put(translatedTable, static_cast<std::uint32_t>(pair.second.size()));
            put(translatedTable, strings + static_cast<std::uint32_t>(texts.size()));
            texts += pair.second + '\0';
        }
        std::string data;
        put(data, 0x950412de);
        put(data, 0);
        put(data, count);
        put(data, originals);
        put(data, translated);
        // A hash table of size zero: readers must do without one.
        put(data, 0);
        put(data, strings);
        return data + originalTable + translatedTable + texts;
    }

    class Loader : public wxTranslationsLoader {
    public:
        explicit Loader(std::string data) : data_(std::move(data)) {}
        wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString&) override {
            // The buffer points into data_ without copying, so the loader's string must stay
            // unchanged while the buffer is read.
            wxScopedCharBuffer buffer = wxScopedCharBuffer::CreateNonOwned(data_.data(), data_.size());
            return wxMsgCatalog::CreateFromData(buffer, domain);
        }
        wxArrayString GetAvailableTranslations(const wxString&) const override {
            wxArrayString languages;
            languages.Add("xx");
            return languages;
        }

    private:
        std::string data_;
    };

};

}  // namespace tv3test
