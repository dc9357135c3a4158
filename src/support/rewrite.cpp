#include "support/rewrite.h"

std::string AbandonRewrite() {
  return "";
}
