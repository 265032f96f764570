#pragma once

class AppModel;
class ClockWatch;
class MidnightTimer;
class ScreenWatch;
class SleepWatch;

// The sources of the session's events, made by the caller (and owned by it).
struct SessionEvents {
    MidnightTimer *midnight = nullptr;
    SleepWatch *sleep = nullptr;
    ClockWatch *clock = nullptr;
    ScreenWatch *screens = nullptr;
};

// Connects the events to the model's reactions: a new calendar day, a wake
// (reported by logind or by a jump of the wall clock, whichever comes first),
// a set clock or a new time zone, and changed screens. Arms the midnight timer.
void connectSessionEvents(AppModel &model, const SessionEvents &events);

// Two wake reports closer together than this are one wake.
inline constexpr long long repeatedWakeMs = 30 * 1000;
