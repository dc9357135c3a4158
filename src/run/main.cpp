/*
 * Hands the command line to RunOrthex, which finishes through Halt.
 */
#include "run/startup.h"

int main(int argc, char** argv) {
  RunOrthex(argc, argv);
}
