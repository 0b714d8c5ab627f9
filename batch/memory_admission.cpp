/*
 * Serves jobs strictly by turn number, so a large job at the head holds back smaller ones behind
 * it until it fits or nothing runs.
 */
#include "batch/memory_admission.h"

namespace zektrel {

MemoryAdmission::Ticket MemoryAdmission::Admit(std::int64_t bytes) {
  std::unique_lock lock(mutex_);
  const std::uint64_t turn = nextTurn_++;
  changed_.wait(lock,
                [&] { return turn == serving_ && (running_ == 0 || inUse_ + bytes <= budget_); });
  ++serving_;
  ++running_;
  inUse_ += bytes;
  changed_.notify_all();  // the next turn may fit as well
  return Ticket(*this, bytes);
}

void MemoryAdmission::Release(std::int64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    --running_;
    inUse_ -= bytes;
  }
  // Wakes all, since only the waiter whose turn it is can go on.
  changed_.notify_all();
}

}  // namespace zektrel
