#include "batch/memory_admission.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <thread>

namespace zektrel {
namespace {

using namespace std::chrono_literals;

// A job that must wait is still waiting after a moment; one that is let in gets in well within
// the longer wait, even on a loaded machine.
constexpr auto kMoment = 200ms;
constexpr auto kLong = 10s;

// A job on a thread of its own: asks for its bytes and holds its ticket until it finishes.
class Job {
 public:
  Job(MemoryAdmission& admission, std::int64_t bytes)
      : admitted_(admittedSignal_.get_future()), thread_([&admission, bytes, this] {
          const MemoryAdmission::Ticket ticket = admission.Admit(bytes);
          admittedSignal_.set_value();
          finishSignal_.get_future().wait();
        }) {}
  ~Job() { Finish(); }

  // Whether the job has been let in, or is within `within`.
  bool Admitted(std::chrono::milliseconds within) {
    return admitted_.wait_for(within) == std::future_status::ready;
  }
  // Gives its memory back once it has it.
  void Finish() {
    if (!thread_.joinable()) return;
    finishSignal_.set_value();
    thread_.join();
  }

 private:
  std::promise<void> admittedSignal_;
  std::future<void> admitted_;
  std::promise<void> finishSignal_;
  std::thread thread_;
};

TEST(MemoryAdmission, JobsThatFitRunTogether) {
  MemoryAdmission admission(100);
  Job a(admission, 40), b(admission, 60);
  EXPECT_TRUE(a.Admitted(kLong));
  EXPECT_TRUE(b.Admitted(kLong));
}

TEST(MemoryAdmission, AJobWaitsUntilTheMemoryItNeedsIsGiven) {
  MemoryAdmission admission(100);
  Job a(admission, 60);
  ASSERT_TRUE(a.Admitted(kLong));
  Job b(admission, 50);
  EXPECT_FALSE(b.Admitted(kMoment));
  a.Finish();
  EXPECT_TRUE(b.Admitted(kLong));
}

TEST(MemoryAdmission, AJobLargerThanTheBudgetRunsAlone) {
  MemoryAdmission admission(100);
  Job small(admission, 10);
  ASSERT_TRUE(small.Admitted(kLong));
  Job large(admission, 500);
  EXPECT_FALSE(large.Admitted(kMoment));  // not beside another job
  small.Finish();
  EXPECT_TRUE(large.Admitted(kLong));  // but alone
  Job next(admission, 1);
  EXPECT_FALSE(next.Admitted(kMoment));
  large.Finish();
  EXPECT_TRUE(next.Admitted(kLong));
}

TEST(MemoryAdmission, JobsAreLetInInTheOrderTheyAsked) {
  MemoryAdmission admission(100);
  Job first(admission, 60);
  ASSERT_TRUE(first.Admitted(kLong));
  Job second(admission, 60);
  ASSERT_FALSE(second.Admitted(kMoment));
  // It would fit beside the first, but the second asked before it.
  Job third(admission, 10);
  EXPECT_FALSE(third.Admitted(kMoment));
  first.Finish();
  EXPECT_TRUE(second.Admitted(kLong));
  EXPECT_TRUE(third.Admitted(kLong));
}

}  // namespace
}  // namespace zektrel
