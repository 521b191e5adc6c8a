// A damaged store file is moved aside untouched, the store starts with defaults and keeps working.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/PreferencesStore.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::PreferencesStore;

// Damages a preferences database in several ways, opens it through PreferencesStore and checks
// that the damaged bytes survive under another name while a fresh store takes over. Each Damage
// entry prepares the folder with the file helpers or with SQLite directly. The parameterised test
// then reads the database and its -wal into memory before opening, because opening moves them and
// puts a new file in place. The last test covers the opposite case, a sound file with odd rows,
// which must stay where it is.
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A healthy store with enough rows for several pages, closed (so everything is in the main file).
void make_store(const fs::path& folder) {
    auto store = PreferencesStore::open(folder);
    ASSERT_TRUE(store->persistent());
    // The values alone take 16,000 bytes, so with 4096-byte pages the table cannot fit in fewer
    // than four of them.
    for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(40, 'a' + i % 26));
}

// Replaces bytes in place, so the file keeps its length and everything after the patch keeps its
// offset. The range check keeps a patch from running past the end and growing the file.
void overwrite(const fs::path& file, size_t offset, const std::string& bytes) {
    std::string data = read_all(file);
    ASSERT_LE(offset + bytes.size(), data.size());
    data.replace(offset, bytes.size(), bytes);
    write_all(file, data);
}

size_t page_size_of(const fs::path& file) {
    const std::string data = read_all(file);
    // SQLite stores the page size big-endian at offset 16: bytes 0x10 0x00 give 4096. The casts
    // stop a byte of 0x80 or more from turning negative where char is signed.
    const size_t v = (static_cast<unsigned char>(data[16]) << 8) | static_cast<unsigned char>(data[17]);
    // 65536 does not fit in two bytes, so the format writes it as 1.
    return v == 1 ? 65536 : v;
}

// The name becomes the test's suffix, so it must be unique and made of characters GoogleTest
// accepts. The apply step starts with an empty folder and has to create the file itself.
struct Damage {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& file)> apply;
};

// GoogleTest finds this by argument lookup; without it a failing case would be shown as raw bytes
// of the struct.
void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class PreferencesCorruptionTest : public ::testing::TestWithParam<Damage> {
protected:
    qvtest::TempDir dir;
    fs::path file() const { return dir.path() / PreferencesStore::kFileName; }
    std::vector<fs::path> set_aside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir.path())) {
            if (e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0) out.push_back(e.path());
        }
        // Directory order is unspecified. Sorting puts a name before the longer names that begin
        // with it, so the database comes ahead of its own -shm and -wal and can be taken as
        // element 0.
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_P(PreferencesCorruptionTest, DamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    GetParam().apply(dir.path(), file());
    const std::string damaged = read_all(file());
    const fs::path wal_file(file().string() + "-wal");
    const bool had_wal = fs::exists(wal_file);
    const std::string damaged_wal = had_wal ? read_all(wal_file) : std::string();

    engine::log::Capture capture;
    auto store = PreferencesStore::open(dir.path());

    EXPECT_TRUE(store->persistent()) << "a fresh file replaces the damaged one";
    EXPECT_EQ(store->size(), 0u);
    EXPECT_EQ(store->GetInt("key1", -1), -1);
    EXPECT_TRUE(capture.contains("is unreadable")) << capture.text();
    EXPECT_TRUE(capture.contains("moved to")) << capture.text();

    // The damaged file first, then only its own -wal / -shm companions.
    const auto aside = set_aside();
    ASSERT_FALSE(aside.empty());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole binary files.
    EXPECT_TRUE(read_all(aside[0]) == damaged) << "the damaged file is kept byte for byte";
    bool wal_kept = false;
    for (size_t i = 1; i < aside.size(); ++i) {
        const std::string name = aside[i].string();
        const bool wal = name == aside[0].string() + "-wal";
        EXPECT_TRUE(wal || name == aside[0].string() + "-shm") << name;
        if (wal && had_wal) wal_kept = read_all(aside[i]) == damaged_wal;
    }
    // Without a log beforehand wal_kept stays false, so one comparison serves both kinds of
    // damage.
    EXPECT_EQ(wal_kept, had_wal) << "a log found beside the damaged file is kept with it, untouched";

    store->SetInt("after", 5);
    ASSERT_TRUE(store->reopen());
    EXPECT_EQ(store->GetInt("after", 0), 5);
    EXPECT_EQ(set_aside().size(), aside.size()) << "the fresh file is healthy";
}

INSTANTIATE_TEST_SUITE_P(
    Damages, PreferencesCorruptionTest,
    ::testing::Values(Damage{"TextFile",
                             [](const fs::path&, const fs::path& file) {
                                 std::string text;
                                 for (int i = 0; i < 200; ++i) text += "SoundSetting=1\n";
                                 write_all(file, text);
                             }},
                      Damage{"BadHeaderMagic",
                             [](const fs::path& folder, const fs::path& file) {
                                 make_store(folder);
                                 // These 15 characters cover the text of the 16-byte header
                                 // string; its closing zero stays.
                                 overwrite(file, 0, "NotSQLite fmt 9");
                             }},
                      Damage{"BadPageSize",
                             [](const fs::path& folder, const fs::path& file) {
                                 make_store(folder);
                                 // The two bytes read as 0x0307, which is 775 and not a power of
                                 // two, so no valid page size.
                                 overwrite(file, 16, std::string("\x03\x07", 2));
                             }},
                      Damage{"ZeroedTablePage",
                             [](const fs::path& folder, const fs::path& file) {
                                 make_store(folder);
                                 const size_t page = page_size_of(file);
                                 // Pages count from 1, so page 2 begins one page size into the
                                 // file. Page 1 with the header and schema stays intact, and the
                                 // damage shows only when the table itself is read.
                                 overwrite(file, page, std::string(page, '\0'));  // page 2: the table's root
                             }},
                      Damage{"GarbageWithStaleLog",
                             [](const fs::path&, const fs::path& file) {
                                 write_all(file, std::string(8192, '\x5a'));
                                 write_all(fs::path(file.string() + "-wal"), std::string(4096, '\x11'));
                             }},
                      Damage{"ForeignTable",
                             [](const fs::path&, const fs::path& file) {
                                 sqlite3* db = nullptr;
                                 ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
                                 // This is a sound SQLite file with a table of the expected name
                                 // but two columns instead of three, so checking the file format
                                 // alone would not reveal it.
                                 sqlite3_exec(db,
                                              "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2);",
                                              nullptr, nullptr, nullptr);
                                 sqlite3_close(db);
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreferencesCorruption, UnknownRowsAreSkippedButNotTreatedAsDamage) {
    qvtest::TempDir dir;
    make_store(dir.path());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir.path() / PreferencesStore::kFileName).c_str(), &db), SQLITE_OK);
        // Each row breaks one rule: a kind of 9, an integer above 2147483647, and text stored
        // under the integer kind.
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT INTO prefs VALUES ('odd_kind', 9, 1);"
                               "INSERT INTO prefs VALUES ('too_big', 0, 9999999999);"
                               "INSERT INTO prefs VALUES ('text_as_int', 0, 'x');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    engine::log::Capture capture;
    auto store = PreferencesStore::open(dir.path());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->size(), 400u);
    EXPECT_FALSE(store->HasKey("odd_kind"));
    // The default must come back, not the low 32 bits of the number, which would be 1410065407.
    EXPECT_EQ(store->GetInt("too_big", -1), -1);
    EXPECT_TRUE(capture.contains("3 stored entries of an unknown form")) << capture.text();
    EXPECT_FALSE(capture.contains("moved"));
}

}  // namespace
