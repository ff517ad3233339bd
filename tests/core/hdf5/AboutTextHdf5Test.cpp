// The About box of the program with the HDF5 reader: its title and the HDF5 library line.
#include <gtest/gtest.h>

#include <H5public.h>

#include <string>

#include "core/AboutText.h"

namespace {

TEST(AboutTextHdf5, NamesTheLinkedHdf5Library) {
    unsigned major = 0, minor = 0, release = 0;
    ASSERT_GE(H5get_libversion(&major, &minor, &release), 0);
    const std::string version = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(release);

    const AboutFacts facts = CollectAboutFacts();
    EXPECT_EQ(facts.programTitle, "Tessevar 3 HDF5 ver 1.09");
    const std::string text = ComposeAboutText(facts);
    EXPECT_EQ(text.rfind("Tessevar 3 HDF5 ver 1.09\n", 0), 0u);
    EXPECT_NE(text.find("\nHDF5 Version:" + version + "\n"), std::string::npos) << text;
}

}  // namespace
