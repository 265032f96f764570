/*
 * Tests MainThreadCall, which runs a function on the main thread. Called on the main thread, it
 * runs at once. Called from a worker, it returns only after the function has run on the main
 * thread. The call is carried out either by the main event loop turning or by the main thread
 * calling runPending while it waits.
 */
#include "desktop/main_thread_call.h"

#include "support/event_loop.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

TEST(MainThreadCall, AWorkersCallRunsOnTheMainThreadWhileItsLoopTurns)
{
    ensureCoreApplication();
    QThread *const mainThread = QThread::currentThread();
    int calls = 0;
    bool ranOnMain = false;
    MainThreadCall::run([&] {
        ++calls;
        ranOnMain = QThread::currentThread() == mainThread;
    });
    EXPECT_EQ(calls, 1) << "on the main thread it runs at once";
    EXPECT_TRUE(ranOnMain);

    std::atomic<bool> workerDone = false;
    ranOnMain = false;
    std::thread worker([&] {
        MainThreadCall::run([&] { ranOnMain = QThread::currentThread() == mainThread; });
        workerDone = true;
    });
    // spinUntil turns the main event loop, with a limit of 10000. That loop is what carries out
    // the worker's posted call, so workerDone becomes true only after it has run.
    EXPECT_TRUE(spinUntil([&] { return workerDone.load(); }, 10000));
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(MainThreadCall, AMainThreadWaitingForTheWorkerServesItsCalls)
{
    ensureCoreApplication();
    std::atomic<int> served = 0;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            MainThreadCall::run([&] { ++served; });
    });
    // No event loop turns here: only runPending keeps the worker going.
    while (served < 3)
        MainThreadCall::runPending();
    worker.join();
    EXPECT_EQ(served, 3);
    QCoreApplication::processEvents();  // the posted wake-ups find nothing left to run
}

}  // namespace
