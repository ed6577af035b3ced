// Work off the window's thread: the window hears how far it is while it runs, can stop it, and
// hears once when it has ended, with what it threw.
#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>
#include <thread>

#include "ui/BackgroundWork.h"

TEST(BackgroundWork, ReportsProgressStopsAndEndsOnTheWindowsThread) {
  ui::TBackgroundWork work;
  int ticks = 0;
  QObject::connect(&work, &ui::TBackgroundWork::Ticked, [&] { ++ticks; });
  std::thread::id endedOn;
  bool stopped = false;
  int ended = 0;
  work.Start(
      [](ui::TWorkControl& control) {
        while (control.GoOn(1, 4)) std::this_thread::yield();
      },
      [&](std::exception_ptr error, bool wasStopped) {
        EXPECT_FALSE(error);
        endedOn = std::this_thread::get_id();
        stopped = wasStopped;
        ++ended;
      });
  // The work reports 1 of 4 as it loops, so at least two Ticked signals must reach this thread.
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 5000));
  EXPECT_TRUE(work.Running());
  // The work passes 1 and 4 to GoOn, and the test expects a fraction of 0.25.
  EXPECT_EQ(work.Fraction(), 0.25);
  work.Stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ended > 0; }, 5000));
  EXPECT_TRUE(stopped);
  // The end callback must run on the test's thread, where the event loop runs, not on the worker.
  EXPECT_EQ(endedOn, std::this_thread::get_id());
  EXPECT_FALSE(work.Running());
  // Waiting lets any second report arrive; exactly one end is expected.
  QTest::qWait(50);
  EXPECT_EQ(ended, 1);
}

TEST(BackgroundWork, WhatTheWorkThrowsReachesTheWindow) {
  ui::TBackgroundWork work;
  std::string message;
  work.Start([](ui::TWorkControl&) { throw std::runtime_error("Cannot open file \"x\"."); },
             [&](std::exception_ptr error, bool) {
               try {
                 // The exception thrown in the work comes back as the error pointer and is
                 // rethrown here to read its message.
                 std::rethrow_exception(error);
               } catch (const std::runtime_error& caught) {
                 message = caught.what();
               }
             });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !message.empty(); }, 5000));
  EXPECT_EQ(message, "Cannot open file \"x\".");
}

TEST(BackgroundWork, AbandonedWorkIsNotReported) {
  ui::TBackgroundWork work;
  bool reported = false;
  work.Start(
      [](ui::TWorkControl& control) {
        while (control.GoOn(0, 1)) std::this_thread::yield();
      },
      [&](std::exception_ptr, bool) { reported = true; });
  // Abandon is expected to end the work without ever calling its end callback, even after the
  // event loop runs.
  work.Abandon();
  QTest::qWait(50);
  EXPECT_FALSE(reported);
  EXPECT_FALSE(work.Running());
}
