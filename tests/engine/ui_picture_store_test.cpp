// The picture store: downloaded pictures kept by sprite name, bounded by count and bytes with the
// least recently used dropped first, replacements seen by their id and the store's revision, and
// built-in pictures that are never dropped.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/PictureStore.h"

namespace {

using engine::ui::PictureStore;

// Checks how the store accepts, finds, replaces and evicts pictures, using small solid-colour
// images whose byte cost is width x height x 4. Pictures go in under a plain name and are looked
// up under the prefixed sprite name. Put and SetLimits are where evictions happen, and Use changes
// which picture is next to go. Ids and the revision let a holder of derived data notice that a
// picture was replaced or dropped.
std::shared_ptr<const engine::Image> picture(int w, int h, uint8_t red = 200) {
    return std::make_shared<const engine::Image>(w, h, engine::Image::Pixel{red, 10, 10, 255});
}

// The prefix must stand at the very start, in lower case, with at least one character after it.
TEST(PictureStoreTest, SpriteNamesCarryThePrefixAndAnEmptyNameIsNone) {
    struct Case {
        const char* sprite;
        bool picture;
    };
    for (Case c : {Case{"cache:abc.png", true}, Case{"cache:", false}, Case{"icon_gold", false},
                   Case{"", false}, Case{"xcache:abc", false}, Case{"Cache:abc", false}}) {
        EXPECT_EQ(PictureStore::IsPictureName(c.sprite), c.picture) << c.sprite;
    }
    // The string starts out longer than the result to show that SpriteName overwrites the old
    // contents and leaves no tail behind.
    std::string sprite = "something much longer than the name";
    PictureStore::SpriteName(sprite, "n.png");
    EXPECT_EQ(sprite, "cache:n.png");
}

TEST(PictureStoreTest, APutPictureIsFoundByItsSpriteNameAndAReplacementGetsANewId) {
    PictureStore store;
    auto a = picture(4, 4);
    ASSERT_TRUE(store.Put("a.png", a));
    const PictureStore::Entry* e = store.Find("cache:a.png");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->picture, a);
    EXPECT_EQ(e->bytes, 4u * 4u * 4u);
    EXPECT_EQ(store.Find("a.png"), nullptr) << "only the full sprite name";
    EXPECT_EQ(store.Find("cache:b.png"), nullptr);

    // Saved as plain values, because the comparisons below need the state from before the next Put
    // calls.
    const uint64_t id = e->id;
    const uint64_t revision = store.revision();
    ASSERT_TRUE(store.Put("a.png", a));
    EXPECT_EQ(store.Find("cache:a.png")->id, id) << "the same picture again changes nothing";
    EXPECT_EQ(store.revision(), revision);

    // 8 x 2 x 4 is 64 bytes, the same as the 4x4 picture it replaces. Were the old bytes not given
    // back, the total checked below would be 128.
    auto b = picture(8, 2, 50);
    ASSERT_TRUE(store.Put("a.png", b));
    EXPECT_EQ(store.Find("cache:a.png")->picture, b);
    EXPECT_NE(store.Find("cache:a.png")->id, id);
    EXPECT_FALSE(store.Holds(id)) << "textures made of the old picture must go";
    EXPECT_NE(store.revision(), revision);
    EXPECT_EQ(store.size(), 1u);
    EXPECT_EQ(store.bytes(), 8u * 2u * 4u);
}

TEST(PictureStoreTest, EmptyNamesAndPicturesAndOnesLargerThanTheByteLimitAreRefused) {
    PictureStore store;
    store.SetLimits(10, 1000);
    EXPECT_FALSE(store.Put("", picture(2, 2)));
    EXPECT_FALSE(store.Put("none.png", nullptr));
    EXPECT_FALSE(store.Put("empty.png", std::make_shared<const engine::Image>()));
    EXPECT_FALSE(store.Put("big.png", picture(16, 16))) << "1024 bytes, more than the limit";
    EXPECT_EQ(store.size(), 0u);
    // 15 x 15 x 4 = 900 bytes, under the limit of 1000, so the refusal above comes from the size
    // alone.
    EXPECT_TRUE(store.Put("fits.png", picture(15, 15)));
}

TEST(PictureStoreTest, PastTheLimitsTheLeastRecentlyUsedPicturesAreDropped) {
    // By count: three pictures at most.
    PictureStore byCount;
    // A megabyte is far more than these 16-byte pictures need, so only the count can force a drop.
    byCount.SetLimits(3, 1 << 20);
    for (const char* n : {"a", "b", "c"}) ASSERT_TRUE(byCount.Put(n, picture(2, 2)));
    const uint64_t idA = byCount.Find("cache:a")->id;
    // Use changes the drop order from a, b, c to b, c, a, which is why adding d pushes out b.
    ASSERT_NE(byCount.Use("cache:a"), nullptr);  // drawn: now the most recent
    ASSERT_TRUE(byCount.Put("d", picture(2, 2)));
    EXPECT_EQ(byCount.size(), 3u);
    EXPECT_NE(byCount.Find("cache:a"), nullptr);
    EXPECT_EQ(byCount.Find("cache:b"), nullptr) << "the oldest unused one went";
    EXPECT_TRUE(byCount.Holds(idA));

    // By bytes: 3 pictures of 400 bytes in a 1000-byte store.
    PictureStore byBytes;
    byBytes.SetLimits(10, 1000);
    ASSERT_TRUE(byBytes.Put("a", picture(10, 10)));
    ASSERT_TRUE(byBytes.Put("b", picture(10, 10)));
    const uint64_t revision = byBytes.revision();
    // The third picture would bring the total to 1200 bytes. Dropping a alone leaves 800, which
    // fits, so b stays.
    ASSERT_TRUE(byBytes.Put("c", picture(10, 10)));
    EXPECT_EQ(byBytes.Find("cache:a"), nullptr);
    EXPECT_NE(byBytes.Find("cache:c"), nullptr);
    EXPECT_EQ(byBytes.bytes(), 800u);
    EXPECT_NE(byBytes.revision(), revision) << "a drop is seen by the renderer";

    // Lowering the limits drops at once.
    byBytes.SetLimits(1, 1000);
    // Two pictures were left and only one may stay: the most recent, c.
    EXPECT_EQ(byBytes.size(), 1u);
    EXPECT_NE(byBytes.Find("cache:c"), nullptr);
}

TEST(PictureStoreTest, BuiltInPicturesAreNeverDroppedNorReplacedAndCountAgainstNoLimit) {
    PictureStore store;
    // Tight on purpose: a pinned 400-byte picture that counted would leave no room for any other,
    // by count or by bytes.
    store.SetLimits(1, 500);
    ASSERT_TRUE(store.Pin("@default", picture(10, 10)));
    ASSERT_TRUE(store.Put("a", picture(10, 10)));
    ASSERT_TRUE(store.Put("b", picture(10, 10)));
    EXPECT_NE(store.Find("cache:@default"), nullptr);
    EXPECT_TRUE(store.Find("cache:@default")->pinned);
    // The second download pushes out the first, so the limits still hold among downloads while the
    // pinned picture stays.
    EXPECT_EQ(store.Find("cache:a"), nullptr);
    EXPECT_NE(store.Find("cache:b"), nullptr);
    EXPECT_EQ(store.counted(), 1u);
    EXPECT_EQ(store.bytes(), 400u) << "the built-in picture's bytes are not counted";
    EXPECT_FALSE(store.Put("@default", picture(2, 2))) << "a download never replaces a built-in picture";
    EXPECT_FALSE(store.Pin("", picture(2, 2)));
}

TEST(PictureStoreTest, ClosingTheSceneEmptiesItsStore) {
    auto scene = std::make_unique<engine::Scene>();
    PictureStore& store = PictureStore::Of(*scene);
    ASSERT_TRUE(store.Put("a", picture(2, 2)));
    EXPECT_EQ(&PictureStore::Of(*scene), &store) << "one store per scene";
    // Called directly while the scene is still alive, so the store can be read afterwards.
    store.on_scene_closing(*scene);
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(store.bytes(), 0u);
}

}  // namespace
