#pragma once
// Scheduling for a thread that must wake on time, such as the engine's output pass: a busy machine would
// otherwise let it wait behind other work for whole milliseconds, and the default timer slack lets each of
// its sleeps end up to 50 us late.

// What a thread obtained, best first.
enum class ThreadTiming
{
    // SCHED_FIFO: it runs as soon as it wakes, ahead of every time-sharing thread.
    RealTime,
    // The process may not use the real-time class: the highest time-sharing priority it may take.
    Raised,
    // Neither was permitted.
    Normal,
};

// Gives the calling thread the real-time FIFO class at the priority (1..99, clamped), or else the best
// time-sharing priority permitted, and a timer slack of 1 ns in every case. Answers what it obtained.
ThreadTiming RaiseCurrentThreadTiming(int fifoPriority);

// What the calling thread has now, read back from the kernel.
ThreadTiming CurrentThreadTiming();
