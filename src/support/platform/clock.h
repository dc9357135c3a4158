// The time of day, from the system's wall clock in local time.
#pragma once

struct TimeOfDay {
  int hour, minute, second, hundredths;
};
TimeOfDay GetTime();
