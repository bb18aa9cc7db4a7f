/*
 * Tests event dispatch in ofEvents: the application's handler runs first, then the listeners; the
 * shared mouse, key and button state is tracked; escape is handled; and listeners can be added and
 * removed during a notification or from other threads. RecordingApp and Listener append to the
 * shared `calls` vector, which EventsTest clears in SetUp and each test compares with the sequence
 * it expects. The fixture installs a fresh application with ofSetAppPtr and clears it in TearDown.
 * Each test removes the listeners it added, because ofEvents() outlives the test. Tests that end
 * the process, or could deadlock, run in a child through runInChild.
 */
#include "ofEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BeforeAnyTest.h"
#include "ChildProcess.h"
#include "ofAppRunner.h"
#include "ofLog.h"

namespace {

// Global so that the application, the listeners and local structs all append to one log; the order
// of entries is what most tests assert.
std::vector<std::string> calls;

// Records both mouseReleased overloads, so the release test can see that each one is called and in
// which order.
class RecordingApp : public ofBaseApp {
 public:
  void update() override { calls.push_back("app update"); }
  void keyPressed(int key) override { calls.push_back("app keyPressed " + std::to_string(key)); }
  void mouseMoved(int x, int y) override {
    calls.push_back("app mouseMoved " + std::to_string(x) + "," + std::to_string(y));
  }
  void mouseReleased(int, int, int button) override {
    calls.push_back("app mouseReleased " + std::to_string(button));
  }
  void mouseReleased() override { calls.push_back("app mouseReleased()"); }
};

// The name prefixes each entry, so calls from two instances of the same method can be told apart.
struct Listener {
  explicit Listener(std::string name) : name(std::move(name)) {}
  void onUpdate(ofEventArgs&) { calls.push_back(name + " update"); }
  void onKey(ofKeyEventArgs& args) { calls.push_back(name + " key " + std::to_string(args.key)); }
  void onMouseReleased(ofMouseEventArgs& args) {
    calls.push_back(name + " released " + std::to_string(args.button));
  }
  std::string name;
};

class EventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    calls.clear();
    ofSetAppPtr(app);
  }
  void TearDown() override { ofSetAppPtr(nullptr); }
  // A new application for each test, kept alive by the fixture while ofSetAppPtr points at it.
  ofPtr<RecordingApp> app = std::make_shared<RecordingApp>();
};

}  // namespace

TEST_F(EventsTest, ApplicationFirstThenListenersInRegistrationOrder) {
  Listener first("first"), second("second");
  ofAddListener(ofEvents().update, &first, &Listener::onUpdate);
  ofAddListener(ofEvents().update, &second, &Listener::onUpdate);
  // Adding the same object and method again leaves a single entry, and at the later place: the
  // expected order has second before first.
  ofAddListener(ofEvents().update, &first, &Listener::onUpdate);  // twice leaves one
  ofNotifyUpdate();
  EXPECT_EQ(calls, (std::vector<std::string>{"app update", "second update", "first update"}));
  ofRemoveListener(ofEvents().update, &first, &Listener::onUpdate);
  ofRemoveListener(ofEvents().update, &second, &Listener::onUpdate);
}

// The `added` flag makes the adder register `late` only once, so the second notification shows
// exactly one late call.
TEST_F(EventsTest, ListenerAddedDuringNotificationIsCalledFromTheNextOne) {
  struct Adder {
    Listener* late;
    bool added = false;
    void onUpdate(ofEventArgs&) {
      calls.push_back("adder");
      if (!added) ofAddListener(ofEvents().update, late, &Listener::onUpdate);
      added = true;
    }
  };
  Listener late("late");
  Adder adder{&late, false};
  ofAddListener(ofEvents().update, &adder, &Adder::onUpdate);
  ofNotifyUpdate();
  EXPECT_EQ(calls, (std::vector<std::string>{"app update", "adder"}));
  calls.clear();
  ofNotifyUpdate();
  EXPECT_EQ(calls, (std::vector<std::string>{"app update", "adder", "late update"}));
  ofRemoveListener(ofEvents().update, &adder, &Adder::onUpdate);
  ofRemoveListener(ofEvents().update, &late, &Listener::onUpdate);
}

TEST_F(EventsTest, NoApplicationStillNotifiesListeners) {
  // The fixture already set an application; clearing it checks that notifications still reach the
  // listeners without one.
  ofSetAppPtr(nullptr);
  Listener only("only");
  ofAddListener(ofEvents().update, &only, &Listener::onUpdate);
  ofNotifyUpdate();
  EXPECT_EQ(calls, std::vector<std::string>{"only update"});
  ofRemoveListener(ofEvents().update, &only, &Listener::onUpdate);
}

namespace {

// The first mouse notification of the process sets the previous position too; any test may
// move the mouse, so the first two notifications are made before the tests run.
std::vector<int> afterFirstMouse, afterSecondMouse;  // previous x, y; current x, y
// The returned pointer is kept only so that the registration runs during static initialization,
// before any test can move the mouse.
const ::testing::Environment* const firstMouseNotifications = BeforeAnyTest::add([] {
  ofNotifyMouseMoved(100, 50);
  afterFirstMouse = {ofGetPreviousMouseX(), ofGetPreviousMouseY(), ofGetMouseX(), ofGetMouseY()};
  ofNotifyMouseMoved(110, 55);
  afterSecondMouse = {ofGetPreviousMouseX(), ofGetPreviousMouseY(), ofGetMouseX(), ofGetMouseY()};
});

}  // namespace

TEST_F(EventsTest, MousePreviousAndCurrentPositions) {
  // The first notification sets previous and current alike.
  EXPECT_EQ(afterFirstMouse, (std::vector<int>{100, 50, 100, 50}));
  // After 100,50 and then 110,55, the previous position is the first one and the current position
  // is the second.
  EXPECT_EQ(afterSecondMouse, (std::vector<int>{100, 50, 110, 55}));
  // Later ones keep the position before them, and the application's.
  ofNotifyMouseMoved(200, 150);
  ofNotifyMouseMoved(210, 155);
  EXPECT_EQ(ofGetPreviousMouseX(), 200);
  EXPECT_EQ(ofGetPreviousMouseY(), 150);
  EXPECT_EQ(ofGetMouseX(), 210);
  EXPECT_EQ(ofGetMouseY(), 155);
  // The application's own mouseX and mouseY follow the last notification too.
  EXPECT_EQ(app->mouseX, 210);
  EXPECT_EQ(app->mouseY, 155);
}

TEST_F(EventsTest, PressedKeysAndButtons) {
  // Pressing 65 twice and releasing it once leaves it up, so presses are not counted. -1 asks
  // whether any key is down.
  ofNotifyKeyPressed(65);
  ofNotifyKeyPressed(65);
  EXPECT_TRUE(ofGetKeyPressed(65));
  EXPECT_TRUE(ofGetKeyPressed(-1));
  ofNotifyKeyReleased(65);
  EXPECT_FALSE(ofGetKeyPressed(65));
  EXPECT_FALSE(ofGetKeyPressed(-1));
  // Releasing a key that is not down keeps "any key" false.
  ofNotifyKeyReleased(66);  // never pressed: nothing changes
  EXPECT_FALSE(ofGetKeyPressed(-1));

  // Button 0 at 1,2; -1 asks whether any button is down, and the release of button 0 clears it.
  ofNotifyMousePressed(1, 2, 0);
  EXPECT_TRUE(ofGetMousePressed(-1));
  EXPECT_TRUE(ofGetMousePressed(0));
  ofNotifyMouseReleased(1, 2, 0);
  EXPECT_FALSE(ofGetMousePressed(-1));
}

TEST_F(EventsTest, ReleaseCallsBothApplicationFormsBeforeListeners) {
  Listener listener("listener");
  ofAddListener(ofEvents().mouseReleased, &listener, &Listener::onMouseReleased);
  ofNotifyMouseReleased(3, 4, 2);
  // The application's three-argument form runs first, then its no-argument form, then the
  // listeners.
  EXPECT_EQ(calls, (std::vector<std::string>{"app mouseReleased 2", "app mouseReleased()",
                                             "listener released 2"}));
  ofRemoveListener(ofEvents().mouseReleased, &listener, &Listener::onMouseReleased);
}

TEST_F(EventsTest, RecordsDispatchByTypeAndIgnoreOthers) {
  struct Case {
    int type;
    float x;
    std::vector<std::string> expected;
  };
  // Types 1 and 2 reach moved and released. Types 4 and -1 reach no application handler here. x
  // 10.9 and y 0.4 arrive as 10 and 0.
  const Case mouseCases[] = {
      {1, 10.9f, {"app mouseMoved 10,0"}},  // truncated toward zero
      {2, 5.0f, {"app mouseReleased 0", "app mouseReleased()"}},
      {4, 7.0f, {}},
      {-1, 7.0f, {}},
  };
  for (const Case& c : mouseCases) {
    calls.clear();
    ofMouseEventArgs args;
    args.type = c.type;
    args.x = c.x;
    args.y = 0.4f;
    ofNotifyMouseEvent(args);
    EXPECT_EQ(calls, c.expected) << "mouse type " << c.type;
  }

  calls.clear();
  ofKeyEventArgs key;
  key.key = 97;
  // Types 0 and 1 press and release 97. Only the press shows in `calls`, because RecordingApp
  // records no key release, and type 2 adds no keyPressed call.
  key.type = 0;
  ofNotifyKeyEvent(key);
  EXPECT_TRUE(ofGetKeyPressed(97));
  key.type = 2;
  ofNotifyKeyEvent(key);
  key.type = 1;
  ofNotifyKeyEvent(key);
  EXPECT_FALSE(ofGetKeyPressed(97));
  EXPECT_EQ(calls, std::vector<std::string>{"app keyPressed 97"});
}

// The child ends with std::exit(7), yet status 0 is expected and "still running" must be absent.
// This shows that notifying key 27 exits on its own, after the application and the listener have
// seen it.
TEST_F(EventsTest, EscapeEndsTheProcessAfterTheApplicationAndListenersSawIt) {
  ChildResult result = runInChild([] {
    // Verbose logging, so the termination line appears in the output and its position can be
    // checked.
    ofSetLogLevel(OF_LOG_VERBOSE);
    struct Printer {
      void onKey(ofKeyEventArgs& args) { std::cout << "listener saw " << args.key << std::endl; }
    };
    class EscApp : public ofBaseApp {
      void keyPressed(int key) override { std::cout << "app saw " << key << std::endl; }
    };
    static Printer printer;
    ofSetAppPtr(std::make_shared<EscApp>());
    ofAddListener(ofEvents().keyPressed, &printer, &Printer::onKey);
    ofNotifyKeyPressed(27);
    std::cout << "still running" << std::endl;
    std::exit(7);
  });
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_LT(result.indexOf("app saw 27"), result.indexOf("listener saw 27"));
  EXPECT_LT(result.indexOf("listener saw 27"),
            result.indexOf("[verbose] OF app is being terminated!"));
  EXPECT_FALSE(result.has("still running"));
}

// With escape-quits off, the notification returns, and the status comes from the child's own
// std::exit(5).
TEST_F(EventsTest, EscapeOnlyNotifiesWhenEscapeQuitsIsOff) {
  ChildResult result = runInChild([] {
    ofSetEscapeQuitsApp(false);
    ofNotifyKeyPressed(27);
    std::cout << "still running" << std::endl;
    std::exit(5);
  });
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.exitStatus, 5);
  EXPECT_TRUE(result.has("still running"));
}

TEST_F(EventsTest, MessagesAndDropsReachTheirEvents) {
  struct Receiver {
    std::vector<std::string> got;
    void onMessage(ofMessage& message) { got.push_back("message " + message.message); }
    // at(0) throws on an empty list; the drop below sets exactly one file.
    void onDrag(ofDragInfo& drop) { got.push_back("drop " + drop.files.at(0)); }
  };
  Receiver receiver;
  ofAddListener(ofEvents().gotMessage, &receiver, &Receiver::onMessage);
  ofAddListener(ofEvents().dragEvent, &receiver, &Receiver::onDrag);
  ofSendMessage("hello");
  ofDragInfo drop;
  drop.files = {"picture.png"};
  ofNotifyDragEvent(drop);
  EXPECT_EQ(receiver.got, (std::vector<std::string>{"message hello", "drop picture.png"}));
  ofRemoveListener(ofEvents().gotMessage, &receiver, &Receiver::onMessage);
  ofRemoveListener(ofEvents().dragEvent, &receiver, &Receiver::onDrag);
}

TEST(Events, ListenersChangeFromAnyThreadWhileTheEventIsNotified) {
  // A thread adds and removes a listener while the main thread notifies it, and that listener
  // adds and removes another one: it holds its delegate's lock and takes the event's, so the
  // thread removing it must never take them the other way round. In a child, so that a
  // deadlock ends as a failure (and a ThreadSanitizer report as an exit status).
  ChildResult result = runInChild(
      [] {
        // Notified directly with ofNotifyEvent, so no application is involved, and the test needs
        // no fixture.
        ofEvent<int> event;
        struct Counter {
          std::atomic<int> calls{0};
          void onEvent(int&) { calls++; }
        };
        struct Changer {
          ofEvent<int>* event;
          Counter* other;
          // Changes the event's listeners from inside a notification of that same event, which
          // nests them within the dispatch.
          void onEvent(int&) {
            ofAddListener(*event, other, &Counter::onEvent);
            ofRemoveListener(*event, other, &Counter::onEvent);
          }
        };
        Counter counter;
        Changer changer{&event, &counter};
        std::atomic<bool> stop{false};
        std::thread other([&] {
          while (!stop) {
            ofAddListener(event, &changer, &Changer::onEvent);
            ofRemoveListener(event, &changer, &Changer::onEvent);
          }
        });
        // Twenty thousand notifications give the other thread's add and remove many chances to
        // interleave with them.
        for (int i = 0; i < 20000; i++) {
          int value = i;
          ofNotifyEvent(event, value);
        }
        stop = true;
        other.join();
        std::cout << "done" << std::endl;
      },
      60);
  ASSERT_FALSE(result.timedOut) << "deadlock\n" << result.output;
  ASSERT_TRUE(result.exited) << result.output;
  EXPECT_EQ(result.exitStatus, 0) << result.output;
  EXPECT_TRUE(result.has("done"));
}

TEST(Events, RemovingFromAnotherThreadWaitsForTheCallInFlight) {
  // After ofRemoveListener the listener may be destroyed: its call must be over by then.
  ofEvent<int> event;
  struct Slow {
    // `removing` holds the call until the remover is about to call ofRemoveListener, so the
    // removal really overlaps the call in flight.
    std::atomic<bool> entered{false}, removing{false}, finished{false};
    std::atomic<int> calls{0};
    void onEvent(int&) {
      calls++;
      entered = true;
      while (!removing) std::this_thread::yield();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the remover is waiting
      finished = true;
    }
  };
  Slow slow;
  ofAddListener(event, &slow, &Slow::onEvent);
  // Written only by the remover thread and read after join(), which orders the two accesses.
  bool finishedWhenRemoved = false;
  std::thread remover([&] {
    while (!slow.entered) std::this_thread::yield();
    slow.removing = true;
    ofRemoveListener(event, &slow, &Slow::onEvent);
    finishedWhenRemoved = slow.finished;
  });
  int value = 1;
  ofNotifyEvent(event, value);
  remover.join();
  EXPECT_TRUE(finishedWhenRemoved);
  // A second notification after the removal must not call the listener again, so calls stays at 1.
  ofNotifyEvent(event, value);
  EXPECT_EQ(slow.calls, 1);
}
