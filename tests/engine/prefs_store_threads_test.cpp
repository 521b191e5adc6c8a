// The preferences store: value kinds, the in-memory mirror, persistence across reopening,
// checkpoints, fall-backs and the process-wide store.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/PreferencesStore.h"
#include "engine/prefs/Prefs.h"
#include "tests/support/AllocCounter.h"
#include "tests/support/SceneFixture.h"

namespace {

using engine::PreferencesStore;
using Kind = PreferencesStore::Kind;

// Exercises PreferencesStore from its public calls down to the database file. Values are read back
// at once from the mirror, then again after reopen(), through a second store on the same folder,
// or from a copy of the file. Other tests reach the file through raw SQLite, force the fall-back
// to memory, or count allocations. The last fixture turns to the single store behind prefs(),
// which is shared by the whole process and therefore has to be cleared after each test.
class PreferencesStoreTest : public ::testing::Test {
protected:
    qvtest::TempDir dir;
    // Members are built in order and destroyed in reverse, so dir must stay above store: the path
    // exists before the store opens, and the store closes before the folder object goes away.
    std::unique_ptr<PreferencesStore> store = PreferencesStore::open(dir.path());
};

// One value written with one kind and read with every kind.
struct KindCase {
    const char* name;
    Kind written;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

// The base fixture is already a testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class PreferencesKindTest : public PreferencesStoreTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PreferencesKindTest, ReadsAnswerTheValueOnlyForTheKindWritten) {
    const KindCase c = GetParam();
    switch (c.written) {
        case Kind::Int:
            store->SetInt("k", 42);
            break;
        case Kind::Float:
            store->SetFloat("k", 4.25f);
            break;
        case Kind::String:
            store->SetString("k", "forty-two");
            break;
    }
    // The first pass reads what the setter left in memory. The reopen at its end makes the second
    // pass read what was loaded from the file.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "from the mirror" : "after reopening");
        EXPECT_TRUE(store->HasKey("k"));
        // The defaults differ from the written values, so a default can never be mistaken for a
        // stored answer, nor a converted value for a default.
        EXPECT_EQ(store->GetInt("k", -7), c.written == Kind::Int ? 42 : -7);
        EXPECT_EQ(store->GetFloat("k", -7.5f), c.written == Kind::Float ? 4.25f : -7.5f);
        EXPECT_EQ(store->GetString("k", "def"), c.written == Kind::String ? "forty-two" : "def");
        EXPECT_EQ(store->size(), 1u);
        ASSERT_TRUE(store->reopen());
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PreferencesKindTest,
                         ::testing::Values(KindCase{"Int", Kind::Int}, KindCase{"Float", Kind::Float},
                                           KindCase{"String", Kind::String}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferencesStoreTest, AbsentKeysAnswerDefaultsAndReadingStoresNothing) {
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing", 5), 5);
    EXPECT_EQ(store->GetFloat("missing", 0.5f), 0.5f);
    EXPECT_EQ(store->GetString("missing", "x"), "x");
    EXPECT_EQ(store->size(), 0u);
    // Reopening shows that the reads left no rows in the file either, not just none in memory.
    ASSERT_TRUE(store->reopen());
    EXPECT_EQ(store->size(), 0u);
}

TEST_F(PreferencesStoreTest, EdgeValuesAndKeysSurviveReopeningExactly) {
    // The explicit length keeps the embedded zero; built from the bare literal, the key would end
    // at "a".
    const std::string nul_key("a\0b", 3);
    const std::string nul_value("x\0y\0", 4);
    // These values are easily lost on the way through a database: the sign of zero, a fraction
    // with no exact binary form, the smallest denormal, the largest finite value and an infinity.
    const float floats[] = {0.0f,
                            -0.0f,
                            7.2f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity()};
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
    store->SetString("", "empty key");
    store->SetString("empty", "");
    store->SetString(nul_key, nul_value);
    store->SetString("utf8", "gr\xc3\xbc\xc3\x9f \xe2\x9c\x93");
    store->SetInt("Case", 1);
    store->SetInt("case", 2);

    ASSERT_TRUE(store->reopen());
    EXPECT_EQ(store->GetInt("min", 0), INT_MIN);
    EXPECT_EQ(store->GetInt("max", 0), INT_MAX);
    for (size_t i = 0; i < std::size(floats); ++i) {
        // Bits are compared because 0.0f == -0.0f is true, so a plain comparison would miss a lost
        // sign.
        EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat("f" + std::to_string(i), 1.0f)),
                  std::bit_cast<uint32_t>(floats[i]))
            << "float " << i;
    }
    EXPECT_EQ(store->GetString("", "?"), "empty key");
    // An empty string is a stored value; HasKey tells it apart from an absent key.
    EXPECT_TRUE(store->HasKey("empty"));
    EXPECT_EQ(store->GetString("empty", "?"), "");
    EXPECT_EQ(store->GetString(nul_key, "?"), nul_value);
    EXPECT_FALSE(store->HasKey("a")) << "a key is not cut at an embedded zero";
    EXPECT_EQ(store->GetString("utf8", "?"), "gr\xc3\xbc\xc3\x9f \xe2\x9c\x93");
    EXPECT_EQ(store->GetInt("Case", 0), 1);
    EXPECT_EQ(store->GetInt("case", 0), 2);
}

TEST_F(PreferencesStoreTest, ANewKindReplacesTheOldOneAlsoInTheFile) {
    store->SetInt("k", 3);
    store->SetString("k", "now text");
    store->SetFloat("k", 1.5f);
    store->SetString("s", "long enough to live on the heap of the mirror");
    store->SetString("s", "short");
    ASSERT_TRUE(store->reopen());
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k", "d"), "d");
    EXPECT_EQ(store->GetFloat("k", 0.0f), 1.5f);
    EXPECT_EQ(store->GetString("s", "d"), "short");
    // Five writes leave two entries, one for k and one for s, so a change of kind replaces the row
    // instead of adding another.
    EXPECT_EQ(store->size(), 2u);
}

TEST_F(PreferencesStoreTest, ASecondStoreOnTheSameFolderSeesEveryCommittedWrite) {
    // Each of the 50 keys is written six times. For example n7 receives 7, 57, 107, 157, 207 and
    // finally 257, which is 250 + 7.
    for (int i = 0; i < 300; ++i) store->SetInt("n" + std::to_string(i % 50), i);
    // No close, no checkpoint: the values must already be in the file.
    auto other = PreferencesStore::open(dir.path());
    ASSERT_TRUE(other->persistent());
    for (int k = 0; k < 50; ++k) EXPECT_EQ(other->GetInt("n" + std::to_string(k), -1), 250 + k);
}

TEST_F(PreferencesStoreTest, CheckpointCopiesTheLogIntoTheDatabaseFile) {
    for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), "value" + std::to_string(i));
    ASSERT_TRUE(store->checkpoint());
    // The database file alone, without its log, must now hold everything.
    qvtest::TempDir copy;
    // Only the main file is copied, so a write still sitting in the -wal would be missing from the
    // copy.
    std::filesystem::copy_file(store->file(), copy.path() / PreferencesStore::kFileName);
    auto copied = PreferencesStore::open(copy.path());
    ASSERT_TRUE(copied->persistent());
    EXPECT_EQ(copied->size(), 200u);
    EXPECT_EQ(copied->GetString("key199", "?"), "value199");
}

TEST_F(PreferencesStoreTest, TheBackgroundThreadCheckpointsAGrowingLog) {
    engine::PreferencesOptions options;
    options.checkpoint_period = std::chrono::milliseconds(60000);  // only the log size can wake it
    options.wal_pages_wake = 4;
    // Closing first matters: plain assignment would open the new store while the old one still
    // held the file.
    store.reset();
    store = PreferencesStore::open(dir.path(), options);
    for (int i = 0; i < 100; ++i) store->SetInt("k" + std::to_string(i), i);
    // Generous bound: this waits for the thread, it does not measure it.
    for (int i = 0; i < 1000 && store->background_checkpoints() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        store->SetInt("tick", i);
    }
    EXPECT_GT(store->background_checkpoints(), 0u);
    EXPECT_EQ(store->failed_writes(), 0u) << "checkpoints never make the writer fail";
}

TEST_F(PreferencesStoreTest, AnUnusableFolderGivesAMemoryStoreWithAnError) {
    const auto blocker = dir.path() / "plain-file";
    std::ofstream(blocker) << "x";
    engine::log::Capture capture;
    // A regular file stands where the parent folder should be, so "sub" cannot be created beneath
    // it.
    auto mem = PreferencesStore::open(blocker / "sub");
    EXPECT_FALSE(mem->persistent());
    EXPECT_TRUE(capture.contains("kept in memory only"));
    mem->SetInt("a", 1);
    EXPECT_EQ(mem->GetInt("a", 0), 1);
    EXPECT_EQ(mem->failed_writes(), 0u) << "a memory store has nothing to fail";
}

TEST_F(PreferencesStoreTest, AFileHeldByAnotherProgramIsNeitherMovedNorLost) {
    store->SetInt("gold", 120);
    store.reset();
    // Another connection takes the file for itself (exclusive locking, write in progress).
    sqlite3* other = nullptr;
    const auto file = dir.path() / PreferencesStore::kFileName;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The transaction stays open while the store tries to open, so the file is locked but sound.
    // Taking that for damage would move a live database away from its user.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
                           "INSERT INTO prefs VALUES ('held', 0, 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    engine::PreferencesOptions options;
    // The lock is released only after the open has returned, so a longer wait could not succeed.
    options.open_busy_ms = 20;
    engine::log::Capture capture;
    store = PreferencesStore::open(dir.path(), options);
    EXPECT_FALSE(store->persistent());
    EXPECT_FALSE(capture.contains("moved")) << capture.text();
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode SQLite keeps the lock after COMMIT; closing the connection is what
    // frees the file for the next open.
    sqlite3_close(other);

    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find("corrupt"), std::string::npos) << entry.path();
    store = PreferencesStore::open(dir.path());
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->GetInt("gold", 0), 120);
    // Finding the other connection's row next to the earlier value shows that both lived in the
    // same, unmoved file.
    EXPECT_EQ(store->GetInt("held", 0), 1);
}

TEST_F(PreferencesStoreTest, WarmWritesOfKnownKeysDoNotAllocate) {
    if (!qvtest::allocation_counting()) GTEST_SKIP() << "allocations are not counted in this build";
    store->SetInt("score", 0);
    store->SetFloat("speed", 0.0f);
    // The first writes happen before counting starts, since creating entries may allocate. The
    // long text also gives the string room that "short" can reuse later.
    store->SetString("name", "a fairly long player name here");
    // The mirror reuses its entries; SQLite works with its own allocator, not operator new.
    qvtest::AllocScope scope;
    for (int i = 0; i < 100; ++i) {
        store->SetInt("score", i);
        store->SetFloat("speed", static_cast<float>(i));
        store->SetString("name", "short");
        (void)store->GetInt("score", 0);
    }
    EXPECT_EQ(scope.count(), 0u);
    EXPECT_EQ(store->failed_writes(), 0u);
}

class ProcessPrefsTest : public ::testing::Test {
protected:
    // The installed store belongs to the process, so without this the next test would inherit it.
    // TearDown also runs before dir is destroyed.
    void TearDown() override { engine::install_prefs(nullptr); }
    qvtest::TempDir dir;
};

TEST_F(ProcessPrefsTest, WithoutAnOpenedStoreAMemoryStoreIsUsedAndLoggedOnce) {
    // Another test in the same process may have installed a store, so this one starts by clearing
    // it.
    engine::install_prefs(nullptr);
    engine::log::Capture capture;
    engine::prefs().SetInt("a", 1);
    EXPECT_EQ(engine::prefs().GetInt("a", 0), 1);
    EXPECT_FALSE(engine::prefs().persistent());
    const std::string text = capture.text();
    const auto first = text.find("no preferences store was opened");
    ASSERT_NE(first, std::string::npos);
    // The second search starts just past the first hit. prefs() has been called three times by
    // now, yet the message may appear once.
    EXPECT_EQ(text.find("no preferences store was opened", first + 1), std::string::npos) << text;
}

TEST_F(ProcessPrefsTest, OpenedStoreIsTheOneEveryoneReaches) {
    ASSERT_TRUE(engine::open_prefs(dir.path()));
    engine::prefs().SetString("last_day_login", "1767225600000");
    EXPECT_TRUE(std::filesystem::exists(dir.path() / PreferencesStore::kFileName));
    // Opening the same folder again means the value read next has to come from the file, not from
    // the first store's memory.
    ASSERT_TRUE(engine::open_prefs(dir.path())) << "opening again closes the old store first";
    EXPECT_EQ(engine::prefs().GetString("last_day_login", ""), "1767225600000");
    engine::install_prefs(PreferencesStore::in_memory());
    EXPECT_FALSE(engine::prefs().HasKey("last_day_login"));
}

}  // namespace
