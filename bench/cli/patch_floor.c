/* The floor of a patch as a process of its own: the least any patch of ROM does
 * (reading it in 64 KiB chunks and summing it, one 210-byte write, fsync), in C,
 * so that no C++ runtime is loaded.
 *
 *   patch_floor ROM */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

enum { kChunkSize = 64 * 1024, kBlock = 64, kAreaOffset = 0x7F00, kAreaBytes = 210 };

int main(int argc, char** argv) {
  static unsigned char chunk[kChunkSize];
  unsigned char area[kAreaBytes] = {0};
  unsigned sum = 0;
  if (argc != 2) {
    fputs("usage: patch_floor ROM\n", stderr);
    return 2;
  }
  const int fd = open(argv[1], O_RDWR | O_CLOEXEC);
  if (fd < 0) return 1;
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) {
    /* In blocks of a fixed length, which the compiler sums many bytes at a time,
     * as the patch does: a floor that summed byte by byte would be no floor. */
    ssize_t at = 0;
    for (; got - at >= kBlock; at += kBlock) {
      for (int i = 0; i < kBlock; ++i) sum += chunk[at + i];
    }
    for (; at < got; ++at) sum += chunk[at];
  }
  area[0] = (unsigned char)sum;
  const int ok = got == 0 && pwrite(fd, area, sizeof area, kAreaOffset) == (ssize_t)sizeof area &&
                 fsync(fd) == 0;
  close(fd);
  return ok ? 0 : 1;
}
