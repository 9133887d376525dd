#include "game/data/ApplicationServices.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

namespace {

/// Every service below writes into this when it is made and when it ends.
std::vector<std::string> g_story;

/// A service that names itself, and on its end reaches the service `Needs` when it is given one.
template <char Name, class Needs = void>
struct Noted {
    Noted() { g_story.push_back(std::string("make ") + Name); }
    ~Noted() {
        if constexpr (!std::is_void_v<Needs>) Needs::instance().ends = true;
        g_story.push_back(std::string("end ") + Name);
    }
    static Noted& instance() {
        return ApplicationServices::Get<Noted>([] { return new Noted(); }, [](Noted* made) { delete made; });
    }
    int value = 0;
    bool ends = false;
};

using A = Noted<'a'>;
using B = Noted<'b', A>;
/// Reaches a service that was not made yet while it ends.
using Late = Noted<'l', Noted<'n'>>;

class Services : public ::testing::Test {
protected:
    Services() { g_story.clear(); }
};

TEST_F(Services, AreMadeOnFirstUseAndEndTheLastMadeFirst) {
    {
        ApplicationServices application;
        A::instance().value = 7;
        B::instance();
        EXPECT_EQ(A::instance().value, 7) << "the second use finds the first";
        EXPECT_EQ(&A::instance(), ApplicationServices::Find<A>());
    }
    // B, made last, still finds A while it ends.
    EXPECT_EQ(g_story, (std::vector<std::string>{"make a", "make b", "end b", "end a"}));
}

TEST_F(Services, OfAnApplicationMadeAgainStartFromNothing) {
    {
        ApplicationServices first;
        A::instance().value = 7;
    }
    ApplicationServices second;
    EXPECT_EQ(ApplicationServices::Find<A>(), nullptr);
    EXPECT_EQ(A::instance().value, 0);
}

TEST_F(Services, HideThoseOfTheOwnerBelowWhileTheyRun) {
    ApplicationServices below;
    A::instance().value = 1;
    {
        ApplicationServices above;
        EXPECT_EQ(ApplicationServices::running(), &above);
        EXPECT_EQ(A::instance().value, 0);
        A::instance().value = 2;
    }
    EXPECT_EQ(ApplicationServices::running(), &below);
    EXPECT_EQ(A::instance().value, 1);
}

TEST_F(Services, MadeWhileTheOthersEndAreEndedToo) {
    {
        ApplicationServices application;
        Late::instance();
    }
    EXPECT_EQ(g_story, (std::vector<std::string>{"make l", "make n", "end l", "end n"}));
    EXPECT_EQ(ApplicationServices::Find<Noted<'n'>>(), nullptr);
}

TEST_F(Services, EndedOneByOneAreMadeAnewOnTheirNextUse) {
    ApplicationServices application;
    A::instance().value = 3;
    B::instance();
    ApplicationServices::End<A>();
    EXPECT_EQ(ApplicationServices::Find<A>(), nullptr);
    EXPECT_EQ(A::instance().value, 0);
    EXPECT_EQ(g_story, (std::vector<std::string>{"make a", "make b", "end a", "make a"}));
}

}  // namespace
