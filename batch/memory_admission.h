#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zektrel {

// Lets jobs start only while the memory they are expected to need together fits a budget; the
// others wait, in the order they asked. A job that needs more than the whole budget runs alone.
class MemoryAdmission {
 public:
  explicit MemoryAdmission(std::int64_t budget) : budget_(budget) {}

  // Holds `bytes` of the budget until it goes.
  class Ticket {
   public:
    Ticket(MemoryAdmission& admission, std::int64_t bytes) : admission_(admission), bytes_(bytes) {}
    Ticket(const Ticket&) = delete;
    Ticket& operator=(const Ticket&) = delete;
    ~Ticket() { admission_.Release(bytes_); }

   private:
    MemoryAdmission& admission_;
    std::int64_t bytes_;
  };

  // Waits until `bytes` fit beside the running jobs, or nothing else runs.
  [[nodiscard]] Ticket Admit(std::int64_t bytes);

 private:
  void Release(std::int64_t bytes);

  const std::int64_t budget_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::int64_t inUse_ = 0;
  int running_ = 0;
  std::uint64_t nextTurn_ = 0;  // the turn the next job to ask gets
  std::uint64_t serving_ = 0;   // the turn that may start next
};

}  // namespace zektrel
