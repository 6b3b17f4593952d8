// SPDX-License-Identifier: GPL-3.0-or-later
// The pacing the hosts share, against a clock the test moves by hand.

#include "host/core/pacing.h"

#include <gtest/gtest.h>

namespace veldo::host {
namespace {

constexpr std::int64_t kOneMs = 1'000'000;

TEST(Pacing, PresentsAreADisplayRefreshApart) {
  Pacing p;
  EXPECT_TRUE(p.PresentDue(0)) << "the first present is due at once";
  p.Presented(100 * kOneMs);
  EXPECT_FALSE(p.PresentDue(110 * kOneMs));
  EXPECT_EQ(p.UntilPresent(110 * kOneMs), 6 * kOneMs);
  EXPECT_TRUE(p.PresentDue(116 * kOneMs));
  EXPECT_EQ(p.UntilPresent(130 * kOneMs), 0);
}

TEST(Pacing, RetracesAddUpAndCatchUpByAtMostOneFrame) {
  Pacing p;
  std::int64_t now = 0;
  // Waits under a millisecond add up; the one that crosses it waits for the whole sum.
  const std::uint32_t lines = 10;  // 0.635 ms
  EXPECT_EQ(p.RetraceWait(lines, now, now), 0);
  p.RetracesWaited(0);
  EXPECT_EQ(p.RetraceWait(lines, now, now), 2 * lines * pc::Machine::kScanLineNs);
  now += 2 * lines * pc::Machine::kScanLineNs;
  p.RetracesWaited(2 * lines * pc::Machine::kScanLineNs);
  EXPECT_TRUE(p.TakePaced());
  EXPECT_FALSE(p.TakePaced());

  // A wait that overran by a second is made up for by one frame at most.
  const std::uint32_t frame = 16 * kOneMs / pc::Machine::kScanLineNs;  // about 16 ms of lines
  const std::int64_t owed = frame * pc::Machine::kScanLineNs;
  EXPECT_EQ(p.RetraceWait(frame, now, now), owed);
  p.RetracesWaited(1000 * kOneMs);
  EXPECT_EQ(p.RetraceWait(frame, now, now), 0) << "one frame's credit covers the next";
  p.RetracesWaited(0);
  EXPECT_EQ(p.RetraceWait(frame, now, now), owed - (Pacing::kMaxRetraceCreditNs - owed))
      << "and no more";
  // Time already spent in the call (a present) counts toward the wait.
  p.RetracesWaited(owed - (Pacing::kMaxRetraceCreditNs - owed));
  EXPECT_EQ(p.RetraceWait(frame, now, now + 5 * kOneMs), owed - 5 * kOneMs);
}

}  // namespace
}  // namespace veldo::host
