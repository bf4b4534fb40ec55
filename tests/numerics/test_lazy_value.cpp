#include "numerics/lazy_value.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Named {
    static std::vector<std::string> make() { return {"I", "II"}; }
};
using Names = Lazy_Value<std::vector<std::string>, Named>;

TEST(LazyValue, ReadsInitialWritesOwnCopy) {
    Names a;
    EXPECT_FALSE(a.held());
    EXPECT_EQ(a.get(), (std::vector<std::string>{"I", "II"}));
    EXPECT_FALSE(a.held());  // reading takes no storage

    a.edit()[1] = "V6";
    ASSERT_TRUE(a.held());
    EXPECT_EQ(Names::initial()[1], "II");  // the shared initial value is never written

    Names b = a;  // a copy owns its value
    b->push_back("V1");
    EXPECT_EQ(a.get().size(), 2u);
    EXPECT_EQ(b.get().size(), 3u);

    Names moved = std::move(b);
    EXPECT_EQ(moved.get().size(), 3u);
}

TEST(LazyValue, AssignmentAndRelease) {
    Names held;
    held.edit()[0] = "x";
    const std::string* storage = held.get().data();
    Names other;
    other.edit()[0] = "y";
    held = other;  // held over held keeps the storage
    EXPECT_EQ(held.get().data(), storage);
    EXPECT_EQ(held.get()[0], "y");

    held = Names{};  // an unwritten value releases it
    EXPECT_FALSE(held.held());
    EXPECT_EQ(held.get()[0], "I");

    Names same;
    same.edit();
    EXPECT_TRUE(same == Names{});  // equal by value, held or not
    same.release_if_initial();
    EXPECT_FALSE(same.held());
    other.release_if_initial();
    EXPECT_TRUE(other.held());  // a written value different from the initial one stays
}

}  // namespace
