// Writes the sample data set. Not built yet.
#include <cstdio>

int main() {
  std::fputs("make_sample: the sample description is not written yet\n", stderr);
  return 1;
}
