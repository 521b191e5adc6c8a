// Packaged text assets by path (with path safety) and templates instantiated by resource path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/resources/AssetStore.h"
#include "engine/resources/FileText.h"
#include "engine/resources/TemplateRegistry.h"
#include "tests/support/SceneFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::AssetStore;
using engine::GameObject;

// Writes small files into temporary folders to check how AssetStore and FileText hand back their
// text, then checks how TemplateRegistry builds objects from registered factories. AssetStore has
// one root for the whole process, so its fixture redirects the root on construction and restores
// it on destruction. A file placed beside that root gives escaping paths something real to find.
// The registry tests add factories under a path and let instantiate() run them beneath a chosen
// parent. Refusals come back as nullopt or null rather than as exceptions.
void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Points the process-wide asset root at a temporary folder for one test, then puts it back.
class AssetStoreTest : public ::testing::Test {
protected:
    // The old root is saved in the initialiser list, before the body replaces it.
    AssetStoreTest() : saved(AssetStore::root()) {
        root = tmp.path() / "assets";
        write(root / "catalogue.json", "{\"packs\":[1,2]}");
        write(root / "Quests/daily.txt", "line one\nline two\n");
        write(root / "empty.json", "");
        write(tmp.path() / "secret.txt", "outside");
        AssetStore::set_root(root);
    }
    // A destructor body runs before the members are destroyed, so the root is put back while the
    // temporary folder still exists.
    ~AssetStoreTest() override { AssetStore::set_root(saved); }

    qvtest::TempDir tmp;
    fs::path saved;
    fs::path root;
};

TEST_F(AssetStoreTest, LoadsTextByPathWithOrWithoutItsExtension) {
    EXPECT_EQ(AssetStore::load_text("catalogue.json"), "{\"packs\":[1,2]}");
    EXPECT_EQ(AssetStore::load_text("catalogue"), "{\"packs\":[1,2]}");
    EXPECT_EQ(AssetStore::load_text("Quests/daily"), "line one\nline two\n");
    // Dot segments are accepted as long as the path they resolve to stays inside the root.
    EXPECT_EQ(AssetStore::load_text("./Quests/../Quests/daily.txt"), "line one\nline two\n");
    // An empty file gives an empty string, which is distinct from the nullopt of a missing asset.
    EXPECT_EQ(AssetStore::load_text("empty.json"), std::string());
}

TEST_F(AssetStoreTest, AMissingAssetIsNoneWithALogLine) {
    engine::log::Capture cap;
    EXPECT_EQ(AssetStore::load_text("products.json"), std::nullopt);
    EXPECT_EQ(AssetStore::load_text("Quests"), std::nullopt) << "a folder is not an asset";
    EXPECT_TRUE(cap.contains("products.json"));
}

// Whole-file reads: the content byte for byte (zero bytes included), or none with a reason that
// names the file, for every way a file given on a command line or left in a cache can be wrong.
TEST(FileTextTest, ReadsWholeFilesAndRefusesWhatItCannotRead) {
    qvtest::TempDir tmp;
    // The length of 6 carries the zero byte along. The carriage return and 0xff would expose
    // text-mode translation or decoding.
    const std::string bytes("a\0b\r\n\xff", 6);
    write(tmp.path() / "data.bin", bytes);
    write(tmp.path() / "empty.txt", "");
    write(tmp.path() / "big.txt", std::string(100, 'x'));
    fs::create_directories(tmp.path() / "folder");

    std::string error;
    EXPECT_EQ(engine::FileText::read(tmp.path() / "data.bin", error), bytes);
    EXPECT_EQ(engine::FileText::read(tmp.path() / "empty.txt", error), "");
    // The limit is inclusive: 100 bytes pass at a limit of 100, and the same file is refused below
    // at 99.
    EXPECT_EQ(engine::FileText::read(tmp.path() / "big.txt", error, 100), std::string(100, 'x'));

    struct Case {
        const char* name;
        std::uintmax_t limit;
        const char* reason;
    };
    const Case refused[] = {
        {"missing.txt", engine::FileText::kDefaultMaxBytes, "cannot read"},
        {"folder", engine::FileText::kDefaultMaxBytes, "cannot read"},
        {"big.txt", 99, "too large (100 bytes)"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        // Clearing the text keeps the reason from an earlier case from satisfying this one.
        error.clear();
        EXPECT_EQ(engine::FileText::read(tmp.path() / c.name, error, c.limit), std::nullopt);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
    }
}

TEST_F(AssetStoreTest, PathsThatLeaveTheAssetFolderAreRefused) {
    // The list covers climbing out directly and through a subfolder, an absolute path, an empty
    // one, paths that name a folder rather than a file, and a backslash as separator.
    const char* unsafe[] = {"../secret.txt", "Quests/../../secret.txt", "/etc/hostname", "", "..",
                            "Quests/..",     "..\\secret.txt"};
    for (const char* p : unsafe) {
        SCOPED_TRACE(p);
        // A new capture for each path means every refusal has to write its own log line.
        engine::log::Capture cap;
        EXPECT_EQ(AssetStore::load_text(p), std::nullopt);
        EXPECT_TRUE(cap.contains("assets:"));
    }
    // The view holds 16 characters: the 14 of the name, a zero and an x. Cutting it at the zero
    // would load the real catalogue, so the whole view must be judged.
    EXPECT_EQ(AssetStore::load_text(std::string_view("catalogue.json\0x", 16)), std::nullopt);
}

TEST_F(AssetStoreTest, ALinkInsideTheFolderThatPointsOutsideIsRefused) {
    std::error_code ec;
    fs::create_symlink(tmp.path() / "secret.txt", root / "link.txt", ec);
    if (ec) GTEST_SKIP() << "no symbolic links here: " << ec.message();
    engine::log::Capture cap;
    // The path has no dot segments, so only following the link shows that its target lies outside.
    EXPECT_EQ(AssetStore::load_text("link.txt"), std::nullopt);
    EXPECT_TRUE(cap.contains("outside"));
}

class TemplateRegistryTest : public qvtest::SceneFixture {
protected:
    TemplateRegistryTest() : registry(engine::TemplateRegistry::of(*scene)) {
        // The factory counts its runs in built, which lets tests tell a refused request from one
        // that ran. It captures this, so it must not be called once the fixture is gone.
        registry.add("UI/ShopUI", [this](engine::Scene& s, engine::Transform* parent) {
            ++built;
            GameObject* go = s.CreateObject("ShopUI", parent);
            s.CreateObject("Close", &go->transform());
            go->transform().localPosition = {0, 5, 0};
            return go;
        });
    }
    engine::TemplateRegistry& registry;
    int built = 0;
};

TEST_F(TemplateRegistryTest, InstantiatesAFreshCopyUnderTheParentEachTime) {
    GameObject* canvas = scene->CreateObject("Canvas");
    canvas->transform().localPosition = {100, 0, 0};
    GameObject* a = registry.instantiate("UI/ShopUI", &canvas->transform());
    GameObject* b = registry.instantiate("UI/ShopUI", &canvas->transform());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(a->transform().parent(), &canvas->transform());
    // The canvas offset of 100 is not mixed into the local position; the copy keeps the pose its
    // factory gave it.
    EXPECT_EQ(a->transform().localPosition, engine::Vec3(0, 5, 0));
    EXPECT_NE(scene->Find("Canvas/ShopUI/Close"), nullptr);
}

TEST_F(TemplateRegistryTest, AFactoryThatIgnoresTheParentStillGetsItsCopyPlacedThere) {
    registry.add("Fx/Wave", [](engine::Scene& s, engine::Transform*) {
        GameObject* go = s.CreateObject("Wave");
        go->transform().localPosition = {1, 2, 3};
        return go;
    });
    GameObject* holder = scene->CreateObject("Holder");
    holder->transform().localPosition = {10, 0, 0};
    // The factory leaves its object at the scene root, so instantiate() has to attach it
    // afterwards. Preserving the world position in that step would turn the local x of 1 into -9
    // under a holder at 10.
    GameObject* w = registry.instantiate("Fx/Wave", &holder->transform());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->transform().parent(), &holder->transform());
    EXPECT_EQ(w->transform().localPosition, engine::Vec3(1, 2, 3)) << "the template's local pose is kept";
}

TEST_F(TemplateRegistryTest, UnknownPathsBrokenFactoriesAndDeadParentsGiveNullWithALogLine) {
    registry.add("UI/Broken", [](engine::Scene&, engine::Transform*) -> GameObject* { return nullptr; });
    GameObject* gone = scene->CreateObject("Gone");
    scene->Destroy(gone);
    engine::log::Capture cap;
    EXPECT_EQ(registry.instantiate("UI/Missing"), nullptr);
    EXPECT_EQ(registry.instantiate("UI/Broken"), nullptr);
    EXPECT_EQ(registry.instantiate("UI/ShopUI", &gone->transform()), nullptr);
    EXPECT_FALSE(registry.add("", [](engine::Scene& s, engine::Transform*) { return s.CreateObject("x"); }));
    EXPECT_TRUE(cap.contains("UI/Missing"));
    EXPECT_TRUE(cap.contains("UI/Broken"));
    // A count of zero shows that the dead parent was noticed before the factory ran, so no stray
    // object was built.
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(registry.contains("UI/ShopUI"));
    EXPECT_FALSE(registry.contains("UI/Missing"));
}

}  // namespace
