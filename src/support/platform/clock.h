// The time of day, from the system's wall clock in local time.
#pragma once

struct TimeOfDay {
  int hour, minute, second, hundredths;
  // What the hundredths leave out: 0 to 9999999 nanoseconds.
  int past_hundredths_ns;
};
TimeOfDay GetTime();
