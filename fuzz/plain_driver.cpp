// A stand-in for libFuzzer where the compiler has none: runs every input of the
// corpus directories and files given, then mutates them at random for a while.
// Usage: <target> [-seconds=N] [-seed=N] [-max_len=N] <corpus dir or file>...
// Any other option is refused.
// The input that stops the process (a crash or a finding) is written to
// "crash-<target>" in the current directory, to replay with <target> <file>.
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

// The input being run, for the signal handler.
const Bytes* gCurrent = nullptr;
char gCrashFile[512] = "crash-input";

void keepCurrentInput(int signal) {
  if (gCurrent) {
    const int fd = ::open(gCrashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      const ssize_t written = ::write(fd, gCurrent->data(), gCurrent->size());
      (void)written;
      ::close(fd);
    }
    static const char note[] = "plain fuzz driver: input kept in the crash file\n";
    const ssize_t shown = ::write(2, note, sizeof note - 1);
    (void)shown;
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void run(const Bytes& input) {
  gCurrent = &input;
  LLVMFuzzerTestOneInput(input.data(), input.size());
  gCurrent = nullptr;
}

// Texts the readers treat specially: repeat counts, numbers no 4-byte real
// holds, separators, comments, quotes, column references.
const char* const kTokens[] = {"2000000000*", "3*", "*", "nan", "inf", "-inf", "0x1p3", "0x1CEC", "1e39", "-1e39",
                               "1e-50", "1e400", "99999999999", "-2147483648", ",", ",,", "/", "!", "'", "\"",
                               "\t", "\r\n", "\n", " ", ";\\1", ";#3", ";\\1 \\2", "/x", "-999", "period ", "0",
                               "-1", "1.5d3", "e", ".", "+", "-"};

Bytes mutate(const std::vector<Bytes>& corpus, std::mt19937_64& rng, std::size_t maxLen) {
  auto pick = [&](std::size_t n) { return n == 0 ? std::size_t{0} : static_cast<std::size_t>(rng() % n); };
  Bytes b = corpus[pick(corpus.size())];
  const int steps = 1 + static_cast<int>(pick(4));
  for (int s = 0; s < steps; ++s) {
    switch (pick(7)) {
      case 0:  // flip a byte
        if (!b.empty()) b[pick(b.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
        break;
      case 1:  // a random byte
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), static_cast<std::uint8_t>(rng()));
        break;
      case 2: {  // remove a stretch
        if (b.empty()) break;
        const std::size_t from = pick(b.size());
        const std::size_t n = 1 + pick(std::min<std::size_t>(16, b.size() - from));
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
        break;
      }
      case 3: {  // a token
        const char* t = kTokens[pick(std::size(kTokens))];
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), t, t + std::strlen(t));
        break;
      }
      case 4: {  // a token over a stretch
        if (b.empty()) break;
        const char* t = kTokens[pick(std::size(kTokens))];
        const std::size_t from = pick(b.size());
        const std::size_t n = std::min<std::size_t>(std::strlen(t), b.size() - from);
        b.erase(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(from + n));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(from), t, t + std::strlen(t));
        break;
      }
      case 5: {  // a stretch of another input
        const Bytes& other = corpus[pick(corpus.size())];
        if (other.empty()) break;
        const std::size_t from = pick(other.size());
        const std::size_t n = 1 + pick(std::min<std::size_t>(64, other.size() - from));
        b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), other.begin() + static_cast<std::ptrdiff_t>(from),
                 other.begin() + static_cast<std::ptrdiff_t>(from + n));
        break;
      }
      default: {  // a line repeated
        if (b.empty()) break;
        const std::size_t from = pick(b.size());
        std::size_t to = from;
        while (to < b.size() && b[to] != '\n') ++to;
        const Bytes line(b.begin() + static_cast<std::ptrdiff_t>(from), b.begin() + static_cast<std::ptrdiff_t>(to));
        for (std::size_t k = 1 + pick(3); k > 0; --k) b.insert(b.begin() + static_cast<std::ptrdiff_t>(to), line.begin(), line.end());
        break;
      }
    }
  }
  if (b.size() > maxLen) b.resize(maxLen);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 0;
  std::uint64_t seed = 1;
  std::size_t maxLen = 4096;
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("-seconds=", 0) == 0) {
      seconds = std::stod(arg.substr(9));
    } else if (arg.rfind("-seed=", 0) == 0) {
      seed = std::stoull(arg.substr(6));
    } else if (arg.rfind("-max_len=", 0) == 0) {
      maxLen = std::stoul(arg.substr(9));
    } else if (arg.starts_with("-")) {
      // An engine's option (libFuzzer's -max_total_time=...) taken for an input
      // would leave the driver mutating nothing while it reports success.
      std::fprintf(stderr, "%s: unknown option %s (this is the plain driver, not libFuzzer)\n", argv[0], arg.c_str());
      return 2;
    } else if (std::filesystem::is_directory(arg)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(arg))
        if (e.is_regular_file()) inputs.push_back(e.path());
    } else {
      inputs.emplace_back(arg);
    }
  }
  std::snprintf(gCrashFile, sizeof gCrashFile, "crash-%s", std::filesystem::path(argv[0]).filename().c_str());
  for (int s : {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL}) std::signal(s, keepCurrentInput);

  std::vector<Bytes> corpus;
  for (const auto& path : inputs) {
    corpus.push_back(readFile(path));
    run(corpus.back());
  }
  if (corpus.empty()) corpus.emplace_back();
  std::mt19937_64 rng(seed);
  std::size_t runs = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    run(mutate(corpus, rng, maxLen));
    ++runs;
  }
  std::printf("%zu corpus inputs and %zu mutated inputs ran without a finding\n", inputs.size(), runs);
  return 0;
}
