// The event bus: multicast order, duplicate subscriptions, which entry an unsubscribe removes,
// raises nested in handlers and changes made during a raise, destroyed receivers, the leak check
// at scene unload and the bus's start state.
#include <gtest/gtest.h>

#include "game/core/OrvexButton.h"
#include "game/core/OrvexEvents.h"
#include "tests/game/core/CoreTestScene.h"

namespace core_test {
namespace {

/// A receiver outside the engine's objects, with two handlers.
struct Ear {
    std::string id;
    // Not owned, and used without a null check, so it must be set before the first raise and
    // outlive the receiver.
    std::vector<std::string>* log = nullptr;
    std::function<void()> during;  // run inside the first handler
    void One(const OrvexSender& s, const OrvexEventArgs&) {
        log->push_back(id + "1:" + SenderText(s).value_or("-"));
        // Runs after the receiver has logged itself, so whatever this sets off appears later in
        // the log than the handler that caused it.
        if (during) during();
    }
    void Two(const OrvexSender& s, const OrvexEventArgs&) { log->push_back(id + "2:" + SenderText(s).value_or("-")); }
};

std::string Text(const std::vector<std::string>& v) {
    std::string s;
    for (const auto& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

class EventBus : public CoreFixture {
protected:
    // GoogleTest builds a new fixture for each test, so the event and the call log start empty
    // every time.
    OrvexEvent event;
    std::vector<std::string> calls;
    Ear a{"a", &calls, {}}, b{"b", &calls, {}};
};

// The receivers are subscribed b, a, a, b, so calling them by name, by receiver or without
// duplicates would each give a different text from the expected one.
TEST_F(EventBus, RaisingCallsEveryHandlerInSubscriptionOrderAndTwiceForADoubleSubscription) {
    event.Raise("nobody");  // an empty event does nothing
    event.Subscribe<&Ear::One>(&b);
    event.Subscribe<&Ear::One>(&a);
    event.Subscribe<&Ear::Two>(&a);
    event.Subscribe<&Ear::One>(&b);
    event.Raise("x");
    EXPECT_EQ(Text(calls), "b1:x a1:x a2:x b1:x");
    EXPECT_EQ(event.SubscriberCount(), 4u);
}

TEST_F(EventBus, UnsubscribeRemovesTheMostRecentMatchingEntryOnly) {
    // Every row starts from the subscriptions a, b, a and removes something; the order left over
    // tells which entry went. In the first row, removing the older entry of a would leave "b1:-
    // a1:-" instead of "a1:- b1:-".
    struct Row {
        const char* name;
        std::function<void(OrvexEvent&, Ear&, Ear&)> unsubscribe;
        const char* order;
    };
    const Row rows[] = {
        {"latest of two", [](OrvexEvent& e, Ear& a, Ear&) { e.Unsubscribe<&Ear::One>(&a); }, "a1:- b1:-"},
        {"both",
         [](OrvexEvent& e, Ear& a, Ear&) {
             e.Unsubscribe<&Ear::One>(&a);
             e.Unsubscribe<&Ear::One>(&a);
         },
         "b1:-"},
        {"other handler of the same receiver", [](OrvexEvent& e, Ear& a, Ear&) { e.Unsubscribe<&Ear::Two>(&a); },
         "a1:- b1:- a1:-"},
        {"three times: the third does nothing",
         [](OrvexEvent& e, Ear& a, Ear& b) {
             // b has a single entry here, so the calls after the first find no match and must
             // leave both entries of a alone.
             for (int i = 0; i < 3; ++i) e.Unsubscribe<&Ear::One>(&b);
         },
         "a1:- a1:-"},
    };
    for (const Row& row : rows) {
        // A new event for each row keeps one row's leftover subscriptions out of the next.
        OrvexEvent e;
        calls.clear();
        e.Subscribe<&Ear::One>(&a);
        e.Subscribe<&Ear::One>(&b);
        e.Subscribe<&Ear::One>(&a);
        row.unsubscribe(e, a, b);
        e.Raise();
        EXPECT_EQ(Text(calls), row.order) << row.name;
    }
}

TEST_F(EventBus, ARaiseRunsOnTheListItStartedWithAndNestedRaisesFinishFirst) {
    OrvexEvent inner;
    Ear c{"c", &calls, {}};
    inner.Subscribe<&Ear::Two>(&c);
    // Runs inside a's handler, while the outer raise still has b to call. The log therefore reads
    // a1:out, then c2:in from the nested raise, then b1:out, although b has been unsubscribed by
    // then.
    a.during = [&] {
        inner.Raise("in");               // completes before b hears the outer raise
        event.Unsubscribe<&Ear::One>(&b);  // b still hears this raise
        event.Subscribe<&Ear::Two>(&a);    // a's new handler starts with the next raise
    };
    event.Subscribe<&Ear::One>(&a);
    event.Subscribe<&Ear::One>(&b);
    event.Raise("out");
    EXPECT_EQ(Text(calls), "a1:out c2:in b1:out");
    calls.clear();
    // Without this the second raise would repeat the nested raise and the subscription. The list
    // is now a's two handlers, which is what the next line of output shows.
    a.during = nullptr;
    event.Raise("next");
    EXPECT_EQ(Text(calls), "a1:next a2:next");
}

// A raise without a sender reaches the handler as an absent text, which Ear prints as "-", so it
// stays distinct from any number or string.
TEST_F(EventBus, SendersReachHandlersAsTextNumbersAsDecimalDigits) {
    event.Subscribe<&Ear::One>(&a);
    event.Raise(1250);
    event.Raise(-3);
    event.Raise();
    event.Raise(std::string("Click"));
    EXPECT_EQ(Text(calls), "a1:1250 a1:-3 a1:- a1:Click");
}

TEST_F(EventBus, ADestroyedComponentIsSkippedAndALeakedOneIsDroppedAtSceneUnload) {
    // A screen whose deactivation forgets to unsubscribe, as a faulty screen would.
    LoadString(CanvasScene("", R"({"name": "S", "components": [{"type": "RecScreen", "id": "s"}]})"));
    RecScreen* screen = Get<RecScreen>("S");
    // Subscribed by hand with no matching unsubscribe anywhere, which makes this the leaked entry
    // the rest of the test follows.
    OrvexEvents::OrvexActionCall.Subscribe<&Orvex::OnButtonClick>(screen);
    OrvexEvents::OrvexActionCall.Raise("go");
    EXPECT_EQ(HeardText(), "s:go");
    eng::Destroy(&screen->gameObject());
    // The frame lets the destruction complete before the event is raised again.
    Step(1);
    OrvexEvents::OrvexActionCall.Raise("again");
    EXPECT_EQ(HeardText(), "s:go");
    // A raise skips the entry of a destroyed receiver but does not remove it. The entry stays
    // counted until the scene unloads.
    EXPECT_EQ(OrvexEvents::OrvexActionCall.SubscriberCount(), 1u);
    // Loading another scene unloads CoreTest, and that is when the leftover entry is dropped and
    // reported.
    LoadString(R"({"name": "Next", "objects": []})");
    EXPECT_EQ(OrvexEvents::OrvexActionCall.SubscriberCount(), 0u);
    EXPECT_EQ(log().Count("OrvexActionCall: 1 subscriber of the unloaded scene \"CoreTest\" never unsubscribed"), 1);
    // Together with the line above, this shows that the leak report is the only error logged.
    EXPECT_EQ(log().Count(eng::ELogLevel::Error), 1);
}

TEST_F(EventBus, SubscriptionsFollowActivationSoAnUnloadLeavesTheBusEmpty) {
    LoadString(CanvasScene(ButtonUi("Play", 100, 100),
                           R"({"name": "Screens", "components": [{"type": "RecScreen"}, {"type": "MenusTweenHolder"},
                               {"type": "SoundController"}, {"type": "OrvexAction", "SelectionState": "ScriptCall"},
                               {"type": "OrvexTweener", "selectedType": "UIPosition"}]})"));
    EXPECT_EQ(OrvexButton::buttonDown.SubscriberCount(), 2u);  // the two screens
    EXPECT_EQ(OrvexButton::buttonUp.SubscriberCount(), 1u);
    EXPECT_TRUE(OrvexEvents::PlaySingleShotSound.HasSubscribers());
    Find("Screens")->SetActive(false);
    EXPECT_EQ(OrvexButton::buttonDown.SubscriberCount(), 0u);
    // Activated again so that the subscriptions are live when the next scene loads; otherwise the
    // unload would have nothing to clear.
    Find("Screens")->SetActive(true);
    LoadString(R"({"name": "Next", "objects": []})");
    for (const auto& [name, e] : OrvexEvents::Events()) EXPECT_FALSE(e->HasSubscribers()) << name;
    EXPECT_FALSE(OrvexButton::buttonDown.HasSubscribers());
    EXPECT_FALSE(OrvexButton::buttonUp.HasSubscribers());
    // No leak is reported, so the components had already unsubscribed through their own
    // deactivation when the check ran.
    EXPECT_EQ(log().Count(eng::ELogLevel::Error), 0);
}

TEST_F(EventBus, TheBusStartsWithItsFlagsSetAndEveryEventEmpty) {
    // The list's size and the places of three entries are fixed here, so an event added, removed
    // or moved past one of them has to be matched in this test.
    EXPECT_EQ(OrvexEvents::Events().size(), 43u);  // with the two flags, the bus's 45 members
    EXPECT_STREQ(OrvexEvents::Events().front().first, "OnGameStart");
    EXPECT_STREQ(OrvexEvents::Events()[6].first, "OrvexTweenCall");
    EXPECT_STREQ(OrvexEvents::Events().back().first, "displayLeaderBoard");
    // Both flags are set to the opposite of their start values and one event gets a subscriber, so
    // the checks below can only pass if Fresh resets them.
    OrvexEvents::isEffectsEnabled = false;
    OrvexEvents::isVideoAvailableToShow = true;
    OrvexEvents::PlayMenuTween.Subscribe<&Ear::One>(&a);
    Fresh();  // a new process start
    EXPECT_TRUE(OrvexEvents::isEffectsEnabled);
    EXPECT_FALSE(OrvexEvents::isVideoAvailableToShow);
    EXPECT_FALSE(OrvexEvents::PlayMenuTween.HasSubscribers());
}

}  // namespace
}  // namespace core_test
