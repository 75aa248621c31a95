// The codec against files made by mscompress, and our files against libmspack and msexpand.
#include "lz/compress.h"
#include "lz/expand.h"
#include "lz/testing/reference_expanders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace platform::lz {
namespace {

namespace fs = std::filesystem;
using Data = std::vector<std::uint8_t>;

// Fixtures are located from KIT_SOURCE_DIR, so the tests find them whatever the working directory
// is.
const fs::path kTestData = fs::path(KIT_SOURCE_DIR) / "platform/lz/testdata";

Data readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened records a failure without stopping the test, and the data
    // returned is then empty.
    EXPECT_TRUE(in) << "cannot read " << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Data text(std::string_view s) { return {s.begin(), s.end()}; }

// The fixed seed makes every case the same on each run; ALPHABET limits the values to 0 through
// alphabet - 1, so an alphabet of 2 gives only bytes 0 and 1 and many short repeats.
Data randomBytes(std::size_t size, unsigned seed, int alphabet = 256) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, alphabet - 1);
    Data out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(byte(random));
    return out;
}

Data concat(Data a, const Data& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Prose with repeats at all distances, like a read-me file.
Data prose(std::size_t size) {
    // Sixteen pieces of different lengths, picked by a fixed-seed generator, repeat at many
    // distances; the resize below cuts the last piece to give exactly SIZE bytes.
    const char* words[] = {"the ", "player ", "remote ", "control ", "install ", "Windows ", "driver ",
                           "card ", "MPEG ", "setup ", "file ", "disk ", "\r\n", "and ", "of ", "to "};
    std::mt19937 random(7);
    Data out;
    while (out.size() < size) {
        const char* w = words[random() % std::size(words)];
        out.insert(out.end(), w, w + std::strlen(w));
    }
    out.resize(size);
    return out;
}

// The running test program, read through /proc/self/exe, gives realistic machine code; it is cut
// to SIZE when longer and left as it is when shorter.
Data ownImage(std::size_t size) {
    Data image = readFile("/proc/self/exe");
    if (image.size() > size) image.resize(size);
    return image;
}

// --- files made by mscompress expand to their originals --------------------------------------

TEST(LzExpand, ExpandsFilesMadeByMscompress) {
    // empty.txt_ ends with a stray literal past its recorded length of 0, as mscompress writes it.
    for (const char* name : {"readme.txt", "binary.bin", "empty.txt", "blanks.txt"}) {
        SCOPED_TRACE(name);
        Data original = readFile(kTestData / name);
        // Each compressed fixture has the original's name with an underscore appended.
        Data compressed = readFile(kTestData / (std::string(name) + "_"));
        EXPECT_EQ(expand(compressed), original);
    }
}

// --- our files expand exactly with every expander, and are smaller than mscompress's ----------

struct RoundTrip {
    const char* name;
    Data data;
};

std::vector<RoundTrip> roundTrips() {
    // A repeat exactly kWindowSize back sits at the farthest distance a match may reach; with
    // kWindowSize + 1 random bytes every byte of the second copy is one byte out of reach of its
    // twin.
    Data window = randomBytes(kWindowSize, 3);
    Data pastWindow = randomBytes(kWindowSize + 1, 4);
    return {
        {"empty", {}},
        {"one byte", text("x")},
        {"two bytes", text("xy")},
        {"blanks only", Data(5000, ' ')},
        {"blanks then text", concat(Data(40, ' '), text("blanks at the start match the window's blanks"))},
        {"run of one byte", Data(10000, 'A')},
        {"short period", concat(text("abc"), Data(300, 'q'))},
        {"random", randomBytes(20000, 1)},
        {"two-letter alphabet", randomBytes(20000, 2, 2)},
        {"repeat a whole window back", concat(window, window)},
        {"repeat just out of the window", concat(pastWindow, pastWindow)},
        {"prose", prose(60000)},
        {"mscompress fixture binary", readFile(kTestData / "binary.bin")},
        {"program image", ownImage(300000)},
    };
}

TEST(LzCompress, EveryExpanderRestoresOurFiles) {
    bool msexpand = testing::haveMsexpand();
    for (const RoundTrip& c : roundTrips()) {
        SCOPED_TRACE(c.name);
        // The missing character only fills a header byte and has no effect on the compressed data.
        Data compressed = compress(c.data, 'x');
        EXPECT_EQ(expand(compressed), c.data);
        EXPECT_EQ(testing::expandWithLibmspack(compressed), c.data);
        if (msexpand) {
            EXPECT_EQ(testing::expandWithMsexpand(compressed), c.data);
        }
    }
    // The skip comes after the loop, so the failures recorded by the built-in and library checks
    // still count; it only marks that one expander was not run.
    if (!msexpand) GTEST_SKIP() << "msexpand is not installed; checked with libmspack only";
}

TEST(LzCompress, SmallerThanMscompress) {
    for (const char* name : {"readme.txt", "binary.bin", "blanks.txt"}) {
        SCOPED_TRACE(name);
        Data theirs = readFile(kTestData / (std::string(name) + "_"));
        // The fixtures are also kept in compressed form, so the sizes compared here need no
        // external tool.
        EXPECT_LT(compress(readFile(kTestData / name)).size(), theirs.size());
    }
    auto image = ownImage(300000);
    auto theirs = testing::compressWithMscompress(image);
    if (!theirs) GTEST_SKIP() << "mscompress is not installed";
    EXPECT_LT(compress(image).size(), theirs->size());
}

TEST(LzCompress, HeaderRecordsLengthAndMissingCharacter) {
    Data compressed = compress(text("PLAYER"), missingCharacter("PLAYER.DRV"));
    Header header = readHeader(compressed);
    EXPECT_EQ(header.length, 6u);
    // missingCharacter gives the last character of the name, here the V of DRV.
    EXPECT_EQ(header.missing, 'V');
    // Byte 8, right after the eight-byte magic, is the compression mode.
    EXPECT_EQ(compressed[8], 'A');
    EXPECT_EQ(missingCharacter(""), '\0');
}

TEST(LzCompress, BlankRunsAtTheStartAreMatchesIntoTheWindow) {
    // 36 blanks: two matches of 18 into the initial window, one control byte.
    EXPECT_EQ(compress(Data(36, ' ')).size(), kHeaderSize + 1 + 2 * 2);
}

TEST(LzCompress, TakesALiteralWhenThatOpensALongerMatch) {
    // At the second "abc" the longest match is 3 bytes; a literal "a" followed by the 18-byte
    // match of "bc...s" costs less than "abc" followed by a 16-byte match. 25 items: 18 + 5
    // literals, then a literal and a match (3 bytes), in 4 groups.
    Data data = text("bcdefghijklmnopqrs#abc%abcdefghijklmnopqrs");
    EXPECT_EQ(compress(data).size(), kHeaderSize + 18 + 5 + 3 + 4);
}

// --- streams of many blocks: pieces of any size, the window carried across ------------------

// Several compression blocks of program code, prose and runs, so that matches, runs and groups
// cross every block boundary.
Data manyBlocks() {
    Data data = ownImage(300000);
    data = concat(data, prose(200000));
    data = concat(data, Data(40000, 0));
    return concat(data, randomBytes(60000, 8, 4));
}

Data expandInPieces(const Data& file, std::size_t* largestPiece = nullptr) {
    Data out;
    // The largest piece the sink sees is recorded so that a caller can check the expansion never
    // gathers the whole output.
    expandTo(file, [&](Bytes piece) {
        if (largestPiece) *largestPiece = std::max(*largestPiece, piece.size());
        out.insert(out.end(), piece.begin(), piece.end());
    });
    return out;
}

// Expands FILE reading its data from a source that gives at most PIECE bytes at a time.
Data expandFromSource(const Data& file, std::size_t piece) {
    const Header header = readHeader(file);
    std::size_t at = kHeaderSize;
    Data out;
    auto source = [&](std::span<std::uint8_t> buffer) {
        // Each call gives the smallest of PIECE, the room in the buffer and what is left of the
        // file; 0 at the end of the file is how the decoder learns that the source has ended.
        const std::size_t n = std::min({piece, buffer.size(), file.size() - at});
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), n, buffer.begin());
        at += n;
        return n;
    };
    expandFrom(header, source, [&](Bytes bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); });
    return out;
}

TEST(LzStream, ExpandsFromASourceOfAnyPieceSize) {
    Data data = manyBlocks();
    Data whole = compress(data, 'x');
    // Pieces smaller than a group, odd sizes that split groups and matches, and larger than the
    // reading buffer.
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4093}, std::size_t{200000}}) {
        SCOPED_TRACE(piece);
        EXPECT_EQ(expandFromSource(whole, piece), data);
    }
}

TEST(LzStream, WritesOfAnySizeMakeTheSameFileAndExpandInPiecesByEveryExpander) {
    Data data = manyBlocks();
    Data whole = compress(data, 'x');
    // Neither size divides the data evenly, so the writes end at arbitrary points; the streamed
    // file must still be byte for byte the one compress makes in a single call.
    for (std::size_t piece : {std::size_t{65537}, std::size_t{4093}}) {
        SCOPED_TRACE(piece);
        Data streamed;
        // The header repeats the 'x' and the length that compress was given, so the two files can
        // be equal down to the header.
        Compressor compressor({'x', static_cast<std::uint32_t>(data.size())},
                              [&](Bytes bytes) { streamed.insert(streamed.end(), bytes.begin(), bytes.end()); });
        for (std::size_t at = 0; at < data.size(); at += piece)
            compressor.write(Bytes(data).subspan(at, std::min(piece, data.size() - at)));
        compressor.finish();
        EXPECT_EQ(streamed, whole);
    }
    std::size_t largestPiece = 0;
    EXPECT_EQ(expandInPieces(whole, &largestPiece), data);
    // Handing over starts once less than a group's room is left, so each piece is at most the
    // buffer less the kept window, well under 1 << 17.
    EXPECT_LE(largestPiece, std::size_t{1} << 17) << "the expansion gathered more than a piece";
    EXPECT_EQ(testing::expandWithLibmspack(whole), data);
    if (testing::haveMsexpand()) {
        EXPECT_EQ(testing::expandWithMsexpand(whole), data);
    }
}

TEST(LzStream, AStreamOfAnotherLengthThanAnnouncedIsRefused) {
    Data data = text("announced");
    auto sink = [](Bytes) {};
    // Nine bytes are written against ten announced, so the shortfall shows only in finish; against
    // five announced, the same nine are refused by write itself.
    Compressor shorter({0, 10}, sink);
    shorter.write(data);
    EXPECT_THROW(shorter.finish(), std::logic_error);
    Compressor longer({0, 5}, sink);
    EXPECT_THROW(longer.write(data), std::logic_error);
}

// --- malformed input fails with the reason, never crashes --------------------------------------

Data header(std::uint32_t length, std::uint8_t mode = 'A') {
    // A valid header with no data after it; overwriting the mode byte makes a file whose mode is
    // unknown.
    auto h = makeHeader({0, length});
    h[8] = mode;
    return {h.begin(), h.end()};
}

Data withLength(Data file, std::uint32_t length) {
    // The missing character is kept from byte 9 and only the recorded length changes, so the data
    // still expands to its own 1000 bytes.
    auto h = makeHeader({static_cast<char>(file[9]), length});
    std::copy(h.begin(), h.end(), file.begin());
    return file;
}

struct Malformed {
    const char* name;
    Data file;
    Fault fault;
    const char* reason;
    // Read from a source, the data's size is not known before the end: another reason then.
    const char* sourceReason = nullptr;
};

TEST(LzExpand, MalformedFilesFailWithTheirReason) {
    Data valid = compress(randomBytes(1000, 5));
    // With a whole file, checkedLength refuses a length its data cannot reach, since each data
    // byte yields at most half a longest match; expandFrom gets only the header, so the same file
    // fails later, when the source runs dry.
    const Malformed cases[] = {
        {"shorter than the magic", text("SZD"), Fault::BadHeader, "not in the LZ expand format"},
        {"another magic", text("SZDX\x88\xF0\x27\x33" "A\0\0\0\0\0"), Fault::BadHeader, "not in the LZ expand format"},
        {"header cut short", text("SZDD\x88\xF0\x27\x33" "A"), Fault::BadHeader, "cut short"},
        {"unknown mode", header(0, 'B'), Fault::UnknownMode, "unknown compression mode 0x42"},
        {"no data for a length", header(5), Fault::Truncated, "more than 0 bytes of data can hold", "ends after 0 of 5 bytes"},
        {"literal missing", concat(header(3), {0xFF, 'a'}), Fault::Truncated, "ends after 1 of 3 bytes"},
        {"match cut in half", concat(header(9), {0x00, 0x10}), Fault::Truncated, "ends after 0 of 9 bytes"},
        {"match past the length", concat(header(4), {0x00, 0x00, 0x0F}), Fault::Overlong, "runs past the recorded length of 4"},
        {"length larger than the data", withLength(valid, 2000), Fault::Truncated, "ends after 1000 of 2000 bytes"},
        {"length far larger than the data", withLength(valid, 0xFFFFFFFF), Fault::Truncated, "more than",
         "ends after 1000 of 4294967295 bytes"},
        {"data far past the length", withLength(valid, 100), Fault::Overlong, "goes on past the recorded length of 100"},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        enum Way { Whole, InPieces, FromSource };
        for (Way way : {Whole, InPieces, FromSource}) {
            SCOPED_TRACE(way);
            try {
                // Only the exception matters, so the expanded result is thrown away.
                way == Whole ? expand(c.file) : way == InPieces ? expandInPieces(c.file) : expandFromSource(c.file, 5);
                ADD_FAILURE() << "expanded";
            } catch (const FormatError& e) {
                EXPECT_EQ(e.fault(), c.fault);
                // Cases without a separate source reason expect the same text by all three ways.
                const char* reason = way == FromSource && c.sourceReason ? c.sourceReason : c.reason;
                EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
            }
        }
    }
}

// The file ends with a group of eight longest matches, then stray bytes: the group fills the
// output to its last byte, and nothing is written past it.
TEST(LzExpand, AGroupThatFillsTheOutputWritesNothingPastIt) {
    // A control byte of 0x00 makes all eight items matches; each 0x00, 0x0F is position 0 with the
    // largest count, kMaxMatch, so every byte copied comes from the blanks the window starts with.
    Data file = concat(header(8 * kMaxMatch), {0x00});
    for (std::size_t item = 0; item < kItemsPerGroup; ++item) file = concat(file, {0x00, 0x0F});
    // Exactly kMaxGroupSize stray bytes follow, the most that run accepts after the end before
    // reporting the data as overlong.
    file = concat(file, Data(kMaxGroupSize, 0));
    const Data blanks(8 * kMaxMatch, ' ');
    EXPECT_EQ(expand(file), blanks);
    EXPECT_EQ(expandInPieces(file), blanks);
    EXPECT_EQ(expandFromSource(file, 5), blanks);
}

TEST(LzExpand, DamagedFilesNeverExpandToAWrongLength) {
    Data valid = compress(concat(prose(3000), randomBytes(1000, 6)));
    // Every cut, including those inside the header, is expected to fail; the source path starts at
    // kHeaderSize because expandFromSource reads the header from the cut file first.
    for (std::size_t size = 0; size < valid.size(); ++size) {
        Data cut(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(expand(cut), FormatError) << "cut to " << size << " bytes";
        if (size >= kHeaderSize) {
            EXPECT_THROW(expandFromSource(cut, 64), FormatError) << "cut to " << size << " bytes";
        }
    }
    std::mt19937 random(9);
    for (int round = 0; round < 3000; ++round) {
        Data damaged = valid;
        // The value XORed in is never 0, so the chosen byte always changes; the expected length is
        // read back from the damaged file, since the change may land in the header's length field.
        damaged[random() % damaged.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        try {
            // A FormatError, from readHeader or from the expansion, is an accepted outcome; only a
            // successful expansion of another length fails.
            EXPECT_EQ(expand(damaged).size(), readHeader(damaged).length);
        } catch (const FormatError&) {
        }
        try {
            EXPECT_EQ(expandFromSource(damaged, 999).size(), readHeader(damaged).length);
        } catch (const FormatError&) {
        }
    }
}

}  // namespace
}  // namespace platform::lz
