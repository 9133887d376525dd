/*
 * Checks when things come to life and go away in the engine core: reference-counted objects, the
 * steps that init and exit run, and shared string texts. Callbacks and destructors leave a trace
 * or set a flag, and the tests compare it, so the order counts as much as the outcome. The step
 * list belongs to the whole process, so a test that adds to it has to put the old list back.
 */
#include "kelvor/core/ISharedObject.h"
#include "kelvor/core/InitSteps.h"
#include "kelvor/core/strings/SSharedString.h"
#include "support/RecordedLog.h"

#include <gmock/gmock.h>
#include <string>
#include <vector>

namespace kelvor {
namespace {

using core::SSharedString;
using testing::ElementsAre;

class Counted final : public IReferenceCounted {
public:
    explicit Counted(std::string& history) : m_history(history) {}
    ~Counted() override { m_history += "destructor"; }

private:
    void onDelete() override {
        // Takes and drops a reference while the object is already dying. If that drop started the
        // deletion again, the history would show a second "onDelete ".
        const boost::intrusive_ptr<Counted> passedAround(this);
        m_history += "onDelete ";
    }

    std::string& m_history;
};

TEST(ReferenceCounting, TheLastOwnerRunsOnDeleteOnceAndThenTheDestructor) {
    std::string history;
    auto* object = new Counted(history);
    // A new object starts with one owner, so this makes two and the first drop leaves one.
    object->grab();
    EXPECT_FALSE(object->drop());
    EXPECT_EQ(history, "");
    EXPECT_TRUE(object->drop());
    EXPECT_EQ(history, "onDelete destructor");
}

TEST(ReferenceCounting, ACopyDoesNotInheritOwners) {
    std::string history;
    const auto original = makeRef<Counted>(history);
    const auto secondOwner = original;
    EXPECT_EQ(original->getReferenceCount(), 2);
    // The copy shares the history but starts its own count at 1, although the original has two
    // owners.
    EXPECT_EQ(makeRef<Counted>(*original)->getReferenceCount(), 1);
}

TEST(ReferenceCounting, ASharedObjectDiesWithItsLastPointer) {
    struct Shared final : ISharedObject<Shared> {
        explicit Shared(bool& flag) : dead(flag) {}
        ~Shared() { dead = true; }
        bool& dead;
    };
    bool dead = false;
    auto first = makeRef<Shared>(dead);
    auto second = first;
    first.reset();
    EXPECT_FALSE(dead);
    second.reset();
    EXPECT_TRUE(dead);
}

std::string g_steps;

template <char Name>
void step(bool starting) {
    g_steps += {starting ? '+' : '-', Name};
}

TEST(InitSteps, RunOnceForNestedCallsAndStopInReverse) {
    // This is a copy, written back at the end; otherwise the three steps would run in later inits
    // of the process too.
    const auto before = getInitializationSteps();
    g_steps.clear();
    registerInitStep(step<'a'>);
    registerInitStep(step<'b'>);

    EXPECT_TRUE(init());
    // Registered while the engine runs, c is left out of the current cycle: the matching exit
    // stops only b and a, and c joins at the next init.
    registerInitStep(step<'c'>);
    EXPECT_FALSE(init());
    EXPECT_FALSE(exit());
    EXPECT_EQ(g_steps, "+a+b");
    EXPECT_TRUE(exit());
    init();
    exit();
    EXPECT_EQ(g_steps, "+a+b-b-a+a+b+c-c-b-a");
    getInitializationSteps() = before;
}

TEST(SharedString, HoldsEachTextOnceUntilItsLastHandleGoes) {
    {
        SSharedString a = "diffuse";
        const SSharedString b(std::string("diffuse"));
        EXPECT_EQ(a.c_str(), b.c_str());
        a = a.c_str();  // The source dies with the old value, if that is released first.
        a = "specular";
        // b still holds the old text after a has moved on.
        EXPECT_EQ(SSharedString::find("diffuse"), b);
        EXPECT_TRUE(b < a && a != b);
    }
    EXPECT_FALSE(SSharedString::find("diffuse"));
    EXPECT_FALSE(SSharedString::find("specular"));
    EXPECT_FALSE(SSharedString(""));
    EXPECT_STREQ(SSharedString(static_cast<const char*>(nullptr)).c_str(), "");
}

TEST(SharedString, SurvivesTheGrowthOfTheTable) {
    std::vector<SSharedString> handles;
    // The first byte, 0xE9, is negative where char is signed, so the table has to cope with such
    // characters too.
    for (int i = 0; i < 500; ++i) handles.emplace_back("\xE9" + std::to_string(i));
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(SSharedString::find("\xE9" + std::to_string(i)).c_str(), handles[i].c_str());
}

TEST(SharedString, AHandleLeftAtExitIsReportedAndStaysValid) {
    support::RecordedLog log;
    init();
    // This handle is released only after exit, so its text must outlast the cleanup, and a later
    // handle must still find the same one.
    const SSharedString straggler = "left over";
    exit();
    EXPECT_THAT(log.errors(), ElementsAre("Shared string objects not properly cleaned up"));
    EXPECT_EQ(SSharedString("left over"), straggler);
}

}  // namespace
}  // namespace kelvor
