// Window picture files: what a reader accepts and how it names what is wrong.
#include "paint/picture_file.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;
using platform::paint::PictureFile;
using platform::paint::readPicture;

class PictureTest : public ::testing::Test {
protected:
    // The process id keeps folders apart when test binaries run at the same time.
    fs::path dir = fs::temp_directory_path() / ("picture_test_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(PictureTest, RoundTripKeepsEveryPixel) {
    // A 3 by 2 frame with one different pixel at the far corner, so swapped width and height or
    // swapped colour bytes would show.
    platform::gdi::Framebuffer frame(3, 2, RGB(1, 2, 3));
    frame.setPixel(2, 1, RGB(250, 128, 7));
    PictureFile file(dir / "w");
    ASSERT_TRUE(file.write(frame));
    std::string error;
    auto back = readPicture(dir / "w", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->height(), 2);
    EXPECT_EQ(back->pixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(back->pixel(2, 1), RGB(250, 128, 7));
}

TEST_F(PictureTest, BadFilesAreRefusedNamingTheFault) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"other", "PNGxxxxx\1\0\0\0\1\0\0\0abcd", "not a window picture"},
        {"short", std::string("KITPIC01\2\0\0\0\2\0\0\0abcd", 20), "ends early"},
        {"huge", std::string("KITPIC01\0\0\1\0\0\0\1\0", 16), "beyond any screen"},
        {"missing", "", "no such picture"},
    };
    for (const Case& c : cases) {
        // The "missing" case writes no file.
        if (!c.bytes.empty()) std::ofstream(dir / c.name, std::ios::binary) << c.bytes;
        std::string error;
        EXPECT_FALSE(readPicture(dir / c.name, error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
    }
}

TEST_F(PictureTest, RemovedWithItsOwner) {
    {
        PictureFile file(dir / "gone");
        ASSERT_TRUE(file.write(platform::gdi::Framebuffer(1, 1)));
        EXPECT_TRUE(fs::exists(dir / "gone"));
    }
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

// A link in place of the pictures' folder or of a picture leads nowhere: nothing outside is
// written, read or removed. A picture that is a link is replaced by the picture itself.
TEST_F(PictureTest, NeverWrittenReadNorRemovedThroughALink) {
    fs::create_directories(dir / "outside");
    std::ofstream(dir / "outside" / "w", std::ios::binary) << "keep";
    // "linked" is a link to the outside folder in place of a pictures folder; "pictures/w" is a
    // link to the outside file in place of a picture.
    fs::create_directory_symlink(dir / "outside", dir / "linked");
    fs::create_directories(dir / "pictures");
    fs::create_symlink(dir / "outside" / "w", dir / "pictures" / "w");
    struct Case {
        fs::path file;
        bool written;  // the link itself replaced by a picture
    } cases[] = {
        {dir / "linked" / "w", false},
        {dir / "pictures" / "w", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        {
            // The PictureFile is made and destroyed inside the case's block, so the checks after
            // it cover its write and its removal alike.
            PictureFile picture(c.file);
            std::string error;
            EXPECT_FALSE(readPicture(c.file, error));
            EXPECT_NE(error.find("a link, not a window picture"), std::string::npos) << error;
            EXPECT_EQ(picture.write(platform::gdi::Framebuffer(1, 1)), c.written);
        }
        std::ifstream kept(dir / "outside" / "w", std::ios::binary);
        std::string text;
        kept >> text;
        EXPECT_EQ(text, "keep");
        EXPECT_FALSE(fs::exists(dir / "outside" / "w.new"));
    }
}

}  // namespace
