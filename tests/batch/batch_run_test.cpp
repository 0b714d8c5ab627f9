#include "batch/batch_run.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "batch/output_plan.h"
#include "tests/source/jpeg_fixtures.h"
#include "tests/source/test_files.h"
#include "tests/support/temp_folder.h"

namespace zektrel {
namespace {

// Photo-like JPEGs of 1600 x 1200 pixels, large enough for several decoders each.
std::vector<std::string> WritePhotos(const test::TempFolder& folder, int count) {
  constexpr int kWidth = 1600, kHeight = 1200;
  const std::vector<std::uint8_t> photo =
      test::EncodeJpeg(test::JpegKind::Baseline420, kWidth, kHeight,
                       test::TestCard(test::JpegKind::Baseline420, kWidth, kHeight));
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(folder / ("p" + std::to_string(i) + ".jpg"));
    test::WriteFile(paths.back(), photo);
  }
  return paths;
}

// Converts `inputs` into `out` with `jobs` jobs; the reasons of the inputs that failed.
std::vector<std::string> ConvertAll(const std::vector<std::string>& inputs, const std::string& out,
                                    int jobs) {
  ConvertOptions options;
  options.inputs = inputs;
  options.jobs = jobs;
  options.settings.levelMethod = LevelMethod::Dither;
  std::filesystem::create_directories(out);
  const OutputPlan plan = PlanOutputs(inputs, out + "/", false);
  std::mutex mutex;
  std::vector<std::string> failures;
  RunPlannedConversions(
      inputs, plan, options, std::nullopt, [](std::size_t) {},
      [&](std::size_t i, FileOutcome outcome) {
        const std::lock_guard lock(mutex);
        if (outcome.error)
          failures.push_back(inputs[plan.converted[i]] + ": " + outcome.error->text);
      });
  return failures;
}

void ExpectSameOutputs(const test::TempFolder& folder, const std::vector<std::string>& inputs,
                       const std::string& one, const std::string& other) {
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string name = "p" + std::to_string(i) + ".zkt";
    const std::string expected = test::ReadBytes(folder / (one + "/" + name));
    ASSERT_FALSE(expected.empty()) << name;
    EXPECT_EQ(test::ReadBytes(folder / (other + "/" + name)), expected) << name;
  }
}

// Job counts that leave a last wave smaller than the others, and more jobs than inputs.
TEST(BatchRun, GivesTheSameFilesWithAnyNumberOfJobs) {
  const test::TempFolder folder;
  const std::vector<std::string> inputs = WritePhotos(folder, 11);
  ASSERT_TRUE(ConvertAll(inputs, folder / "one", 1).empty());
  for (const int jobs : {3, 4, 15}) {
    SCOPED_TRACE(jobs);
    const std::string out = "j" + std::to_string(jobs);
    EXPECT_EQ(ConvertAll(inputs, folder / out, jobs), std::vector<std::string>());
    ExpectSameOutputs(folder, inputs, "one", out);
  }
}

// The address space this process has mapped.
std::int64_t MappedBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return std::stoll(line.substr(7)) * 1024;
  }
  return 0;
}

// Under `ulimit -v` the default budget is what the limit leaves: fewer jobs run at once, and
// every photo converts (as many threads as 15 jobs want, each with an allocator arena of its
// own, do not fit in what this leaves beside the test program).
constexpr std::int64_t kLimitBytes = std::int64_t{100} << 20;

TEST(BatchRun, ConvertsEveryPhotoUnderAnAddressSpaceLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer maps more address space than any limit allows";
#endif
  const test::TempFolder folder;
  const std::vector<std::string> inputs = WritePhotos(folder, 24);
  ASSERT_TRUE(ConvertAll(inputs, folder / "free", 1).empty());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{static_cast<rlim_t>(MappedBytes() + kLimitBytes), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(100);
    // The child never returns into the test (which would remove the folder as it ends).
    try {
      const std::vector<std::string> failures = ConvertAll(inputs, folder / "limited", 15);
      for (const std::string& failure : failures) std::fprintf(stderr, "%s\n", failure.c_str());
      _exit(static_cast<int>(failures.size()));
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      _exit(101);
    }
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0) << "inputs failed";
  ExpectSameOutputs(folder, inputs, "free", "limited");
}

// Stopped a moment after its files have started, a batch of large photos ends in them, and each
// file in progress is stopped: not failed, not converted, and nothing of it is written. One job
// decodes in bands on several cores; three share them.
TEST(BatchRun, AStopEndsTheFilesInProgressAndWritesNothing) {
  const test::TempFolder folder;
  constexpr int kWidth = 6000, kHeight = 4000;
  const std::vector<std::uint8_t> photo =
      test::EncodeJpeg(test::JpegKind::Baseline420, kWidth, kHeight,
                       test::TestCard(test::JpegKind::Baseline420, kWidth, kHeight));
  std::vector<std::string> inputs;
  for (int i = 0; i < 3; ++i) {
    inputs.push_back(folder / ("big" + std::to_string(i) + ".jpg"));
    test::WriteFile(inputs.back(), photo);
  }
  for (const int jobs : {1, 3}) {
    SCOPED_TRACE(jobs);
    const std::string out = folder / ("out" + std::to_string(jobs));
    std::filesystem::create_directories(out);
    ConvertOptions options;
    options.inputs = inputs;
    options.jobs = jobs;
    options.preview = true;
    const OutputPlan plan = PlanOutputs(inputs, out + "/", false);
    std::atomic<bool> stop = false;
    std::jthread stopper;
    std::mutex mutex;
    std::vector<FileOutcome> outcomes;
    RunPlannedConversions(
        inputs, plan, options, std::nullopt,
        [&](std::size_t) {
          const std::lock_guard lock(mutex);
          if (!stopper.joinable()) {
            stopper = std::jthread([&] {
              std::this_thread::sleep_for(std::chrono::milliseconds(10));
              stop = true;
            });
          }
        },
        [&](std::size_t, FileOutcome outcome) {
          const std::lock_guard lock(mutex);
          outcomes.push_back(std::move(outcome));
        },
        &stop);
    ASSERT_FALSE(outcomes.empty());
    for (const FileOutcome& outcome : outcomes) {
      EXPECT_TRUE(outcome.stopped);
      EXPECT_EQ(outcome.error, std::nullopt);
    }
    EXPECT_TRUE(std::filesystem::is_empty(out));  // no output, whole or partial, nor a temporary
  }
}

}  // namespace
}  // namespace zektrel
