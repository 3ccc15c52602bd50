// The retrying block reader, the read-only file and room for large buffers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "platform/largebuffer.h"
#include "platform/readonlyfile.h"
#include "support/testenv.h"

namespace {

std::string Describe(int err) { return std::string("failed: ") + std::strerror(err); }

// A pipe hands its bytes over in pieces: the reader keeps going until the
// block is full, and comes back short only at the end.
TEST(ReadBlock, FillsTheBlockAcrossShortReads) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread writer([w = fds[1]] {
    for (const char* piece : {"abc", "defg", "hij"}) {
      ASSERT_EQ(::write(w, piece, std::strlen(piece)), static_cast<ssize_t>(std::strlen(piece)));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(w);
  });
  char buf[6];
  ASSERT_EQ(fileio::ReadBlock(fds[0], buf, sizeof buf), 6);
  EXPECT_EQ(std::string(buf, 6), "abcdef");
  ASSERT_EQ(fileio::ReadBlock(fds[0], buf, sizeof buf), 4);  // the end
  EXPECT_EQ(std::string(buf, 4), "ghij");
  EXPECT_EQ(fileio::ReadBlock(fds[0], buf, sizeof buf), 0);
  writer.join();
  ::close(fds[0]);
}

TEST(ReadBlock, AtAnOffsetAndOnABadDescriptor) {
  const auto path = pvtest::MakeTempDir("rb") / "f.bin";
  pvtest::WriteBytes(path, "0123456789");
  const int fd = ::open(path.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  char buf[4];
  ASSERT_EQ(fileio::ReadBlockAt(fd, buf, 4, 3), 4);
  EXPECT_EQ(std::string(buf, 4), "3456");
  EXPECT_EQ(fileio::ReadBlockAt(fd, buf, 4, 8), 2);
  EXPECT_EQ(fileio::ReadBlockAt(fd, buf, 4, 20), 0);
  ASSERT_EQ(fileio::ReadBlock(fd, buf, 2), 2);  // the position was not moved
  EXPECT_EQ(std::string(buf, 2), "01");
  ::close(fd);
  EXPECT_EQ(fileio::ReadBlock(fd, buf, 2), -1);
  EXPECT_EQ(errno, EBADF);
}

TEST(ReadOnlyFile, MappedEmptyPipeAndMissing) {
  const auto dir = pvtest::MakeTempDir("ro");
  std::string big(300000, 'x');
  big[123456] = '@';
  pvtest::WriteBytes(dir / "big.bin", big);
  ReadOnlyFile f;
  ASSERT_EQ(f.open((dir / "big.bin").string(), &Describe), "");
  EXPECT_EQ(f.bytes(), big);

  pvtest::WriteBytes(dir / "empty.bin", "");
  ASSERT_EQ(f.open((dir / "empty.bin").string(), &Describe), "");  // reopening drops the old
  EXPECT_EQ(f.bytes(), "");

  // A named pipe cannot be mapped: it is read whole.
  const auto fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    const int w = ::open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(w, 0);
    ASSERT_EQ(::write(w, "piped bytes", 11), 11);
    ::close(w);
  });
  ASSERT_EQ(f.open(fifo.string(), &Describe), "");
  writer.join();
  EXPECT_EQ(f.bytes(), "piped bytes");

  // A large file is read whole; take() hands over the bytes either way.
  std::string large(5 << 20, 'L');
  large[0] = '@';
  large.back() = '#';
  pvtest::WriteBytes(dir / "large.bin", large);
  ASSERT_EQ(f.open((dir / "large.bin").string(), &Describe), "");
  EXPECT_EQ(f.bytes(), large);
  EXPECT_EQ(f.take(), large);
  ASSERT_EQ(f.open((dir / "big.bin").string(), &Describe), "");
  EXPECT_EQ(f.take(), big);
  EXPECT_EQ(f.bytes(), "");

  EXPECT_EQ(f.open((dir / "none.bin").string(), &Describe), Describe(ENOENT));
  EXPECT_EQ(f.open(dir.string(), &Describe), Describe(EISDIR));
  EXPECT_EQ(f.bytes(), "");
}

}  // namespace

// Room of its own for a large buffer: what it holds survives growing, in
// large pages and on the heap alike, and moves with it.
TEST(LargeRoom, KeepsItsBytesWhenItGrowsAndMoves) {
  LargeRoom room(100);
  ASSERT_GE(room.capacity(), 100u);
  std::memcpy(room.data(), "0123456789", 10);
  room.reserve(std::size_t{3} << 20, 10);  // from the heap into large pages
  ASSERT_GE(room.capacity(), std::size_t{3} << 20);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(room.data()) % (std::size_t{2} << 20), 0u);
  EXPECT_EQ(std::string(room.data(), 10), "0123456789");
  room.data()[room.capacity() - 1] = 'Z';  // the whole room is usable
  room.reserve(std::size_t{7} << 20, 4);
  EXPECT_EQ(std::string(room.data(), 4), "0123");
  room.reserve(50, 50);  // smaller than held: nothing changes
  EXPECT_GE(room.capacity(), std::size_t{7} << 20);
  LargeRoom moved(std::move(room));
  EXPECT_EQ(std::string(moved.data(), 4), "0123");
  EXPECT_EQ(room.data(), nullptr);
  EXPECT_EQ(room.capacity(), 0u);
}
