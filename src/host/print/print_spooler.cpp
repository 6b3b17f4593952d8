// SPDX-License-Identifier: GPL-3.0-or-later
#include "host/print/print_spooler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/print/printout_folder.h"

extern char** environ;

namespace veldo::host {

namespace {

// A printout is a few kilobytes; this only stops a runaway sender from filling the memory.
constexpr std::size_t kMaxJobBytes = 4u << 20;
constexpr std::size_t kMaxSaid = 4096;
// The longest message of a child process that is passed on to the user.
constexpr std::size_t kMaxQuoted = 48;
// The characters of the one line EndJob gives: the footer row of a form, columns 4 to 78.
constexpr std::size_t kLineColumns = 75;
constexpr std::string_view kNotMonospaced = ": no monospace font, columns may not align";

std::string ErrorText(int error) {
  return std::strerror(error);
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// The first line of what a child process said, without the program's name and "Error - " in
// front, cut to a length that fits a message line.
std::string FirstLine(std::string_view said) {
  const std::size_t start = said.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  said = said.substr(start);
  said = said.substr(0, said.find_first_of("\r\n"));
  for (const std::string_view prefix : {"lp: ", "cat: ", "Error - "}) {
    if (said.substr(0, prefix.size()) == prefix) said.remove_prefix(prefix.size());
  }
  std::string line(said.substr(0, kMaxQuoted));
  if (said.size() > kMaxQuoted) line += "...";
  return line;
}

std::string Seconds(std::chrono::milliseconds time) {
  const auto ms = time.count();
  if (ms > 0 && ms % 1000 == 0) return std::to_string(ms / 1000) + " s";
  return std::to_string(ms) + " ms";
}

// Ends a child and its own process group (lp may have started helpers of its own) and collects
// it: nothing of it is left behind.
void EndChild(pid_t pid) {
  if (::kill(-pid, SIGKILL) != 0) ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// An anonymous file holding the bytes, positioned at its start: a child reads it as its standard
// input without the program ever having to wait for the child to take the bytes.
int FileOfBytes(std::string_view bytes, int& error) {
  const int fd = ::memfd_create("veldo-printout", MFD_CLOEXEC);
  if (fd < 0) {
    error = errno;
    return -1;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      ::close(fd);
      return -1;
    }
    done += static_cast<std::size_t>(n);
  }
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

// Starts program with the arguments, its standard input, output and error on the descriptors
// given (nothing else of the program's is left open in it), in a process group of its own so
// that the terminal's signals stay with the program, and with the default signal handling.
// Returns the process id, or -1 with the error.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, int in, int out,
            int err, int& error, char* const* environment = environ) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int s :
       {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU, SIGWINCH}) {
    sigaddset(&defaults, s);
  }
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  pid_t pid = -1;
  error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environment);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// A pipe whose read end the program keeps (without blocking on it) and whose write end a child
// gets.
bool MakePipe(int& read_end, int& write_end, int& error) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    error = errno;
    return false;
  }
  ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
  read_end = fds[0];
  write_end = fds[1];
  return true;
}

void ReadAvailable(int fd, std::string& into) {
  char buffer[512];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    if (into.size() < kMaxSaid) into.append(buffer, static_cast<std::size_t>(n));
  }
}

// Writes everything, or returns the error.
int WriteAll(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace

PrintRoute RouteFromArgument(std::string_view argument) {
  if (argument == "none") return {PrintRoute::Kind::kOff, {}};
  return {PrintRoute::Kind::kFile, std::string(argument)};
}

SpoolerSettings SettingsFromEnvironment(PrintRoute route, PdfWriter pdf,
                                        const std::string& printouts) {
  SpoolerSettings settings;
  settings.route = std::move(route);
  settings.pdf = std::move(pdf);
  const char* path = std::getenv("PATH");
  settings.program_path = path != nullptr ? path : "/usr/bin:/bin";
  settings.paper = PaperFromEnvironment();
  const char* home = std::getenv("HOME");
  settings.home = home != nullptr ? home : "";
  while (settings.home.size() > 1 && settings.home.back() == '/') settings.home.pop_back();
  std::string working(4096, '\0');
  if (::getcwd(working.data(), working.size()) != nullptr) {
    working.resize(std::strlen(working.c_str()));
  } else {
    working = ".";
  }
  settings.directory = printouts.empty() ? PrintoutFolder(std::getenv, working) : printouts;
  return settings;
}

PrintSpooler::PrintSpooler(SpoolerSettings settings, std::chrono::milliseconds time_limit)
    : settings_(std::move(settings)), time_limit_(time_limit) {}

PrintSpooler::~PrintSpooler() {
  // The question for a default printer is the program's own: it goes at once. Print jobs get a
  // moment to finish and are then left to the print system; the pipes are closed either way, so
  // nothing of the program stays open in them.
  for (Child& child : children_) {
    if (child.role == Role::kDefaultCheck) EndChild(child.pid);
  }
  std::erase_if(children_, [](const Child& c) { return c.role == Role::kDefaultCheck; });
  const auto deadline = std::chrono::steady_clock::now() + kQuitGrace;
  while (!children_.empty() && std::chrono::steady_clock::now() < deadline) {
    std::erase_if(children_, [](Child& c) {
      int status = 0;
      const pid_t done = ::waitpid(c.pid, &status, WNOHANG);
      if (done == 0 || (done < 0 && errno == EINTR)) return false;
      CloseIfOpen(c.output);
      return true;
    });
    if (!children_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  for (Child& child : children_) CloseIfOpen(child.output);
}

std::string PrintSpooler::Program(std::string_view name) const {
  std::string_view path = settings_.program_path;
  while (!path.empty()) {
    const std::size_t colon = path.find(':');
    const std::string_view dir = path.substr(0, colon);
    path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
    // An empty entry would mean the current directory, where the user's files are: skipped.
    if (dir.empty()) continue;
    std::string candidate = std::string(dir) + "/" + std::string(name);
    struct stat st {};
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return {};
}

void PrintSpooler::StartDefaultCheck() {
  const std::string lpstat = Program("lpstat");
  if (lpstat.empty()) {
    // Without lpstat there is no asking; lp itself will tell.
    default_printer_ = DefaultPrinter::kUnknown;
    return;
  }
  int error = 0;
  int read_end = -1;
  int write_end = -1;
  int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0 || !MakePipe(read_end, write_end, error)) {
    CloseIfOpen(null_fd);
    default_printer_ = DefaultPrinter::kUnknown;
    return;
  }
  // The answer is read, so it is asked for untranslated.
  std::vector<std::string> variables = {"LC_ALL=C"};
  for (char** v = environ; *v != nullptr; ++v) {
    const std::string_view variable = *v;
    if (variable.rfind("LC_ALL=", 0) != 0 && variable.rfind("LANGUAGE=", 0) != 0) {
      variables.emplace_back(variable);
    }
  }
  std::vector<char*> environment;
  for (std::string& v : variables) environment.push_back(v.data());
  environment.push_back(nullptr);
  const pid_t pid =
      Spawn(lpstat, {"lpstat", "-d"}, null_fd, write_end, null_fd, error, environment.data());
  ::close(write_end);
  ::close(null_fd);
  if (pid < 0) {
    ::close(read_end);
    default_printer_ = DefaultPrinter::kUnknown;
    return;
  }
  Started(pid, read_end, Role::kDefaultCheck, {});
}

PrintSpooler::Child& PrintSpooler::Started(pid_t pid, int output, Role role,
                                           std::string_view job_name) {
  Child& child = children_.emplace_back();
  child.pid = pid;
  child.output = output;
  child.role = role;
  child.job_name = std::string(job_name);
  child.started = std::chrono::steady_clock::now();
  return child;
}

void PrintSpooler::AwaitDefaultCheck() {
  const auto deadline = std::chrono::steady_clock::now() + kDefaultCheckWait;
  for (;;) {
    const auto check = std::find_if(children_.begin(), children_.end(),
                                    [](const Child& c) { return c.role == Role::kDefaultCheck; });
    if (check == children_.end()) return;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    // The answer is in once lpstat closes its output.
    pollfd fd{check->output, POLLIN, 0};
    if (::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 50))) > 0) {
      ReadAvailable(check->output, check->said);
    }
    Collect();
  }
}

bool PrintSpooler::Send(std::uint8_t byte) {
  if (settings_.route.kind == PrintRoute::Kind::kOff) return true;
  if (job_.size() >= kMaxJobBytes) return false;
  job_.push_back(byte);
  return true;
}

void PrintSpooler::Collect() {
  for (std::size_t i = 0; i < children_.size();) {
    Child& child = children_[i];
    if (child.output >= 0) ReadAvailable(child.output, child.said);
    int status = 0;
    const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
    if (done == 0 && std::chrono::steady_clock::now() - child.started >= time_limit_) {
      EndChild(child.pid);
      Ended(child);
      CloseIfOpen(child.output);
      children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (done == 0 || (done < 0 && errno == EINTR)) {
      ++i;
      continue;
    }
    // A child the program cannot wait for (the C library was told to discard them) is taken to
    // have done its work.
    Finish(child, status, done == child.pid);
    CloseIfOpen(child.output);
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void PrintSpooler::Ended(const Child& child) {
  const std::string limit = Seconds(time_limit_);
  switch (child.role) {
    case Role::kDefaultCheck:
      // No answer: lp is tried and tells for itself.
      default_printer_ = DefaultPrinter::kUnknown;
      return;
    case Role::kPrintJob: {
      const std::string ended = ": lp was stopped after " + limit;
      late_news_ = child.went_to.empty()
                       ? FitLine(child.job_name + " was not printed", "", ended, kLineColumns)
                       : FitLine(child.job_name + " is in ", child.went_to, ended, kLineColumns);
      return;
    }
    case Role::kDeviceWriter: {
      const pc::Result<PdfFile> pdf = Pdf(child.job_name, child.printout);
      const std::string ended = ": writing to " + ShownPath(settings_.route.file, settings_.home) +
                                " was stopped after " + limit;
      late_news_ = pdf ? NamingPdf(child.job_name + " is in ", *pdf, ended)
                       : child.job_name + " was not printed (" + pdf.Error() + ")" + ended;
      return;
    }
  }
}

void PrintSpooler::Finish(Child& child, int status, bool exited) {
  if (child.output >= 0) ReadAvailable(child.output, child.said);
  const bool ok = !exited || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
  switch (child.role) {
    case Role::kDefaultCheck:
      if (exited) {
        default_printer_ = child.said.find("default destination:") != std::string::npos
                               ? DefaultPrinter::kPresent
                               : DefaultPrinter::kMissing;
      }
      return;
    case Role::kPrintJob:
      if (!ok) {
        std::string why = FirstLine(child.said);
        if (why.empty()) why = "lp failed";
        const std::string refused = ": the printer refused it (" + why + ")";
        late_news_ =
            child.went_to.empty()
                ? FitLine(child.job_name + " was not printed", "", refused, kLineColumns)
                : FitLine(child.job_name + " is in ", child.went_to, refused, kLineColumns);
      }
      return;
    case Role::kDeviceWriter:
      if (!ok) {
        std::string why = FirstLine(child.said);
        if (why.empty()) why = "the device stopped";
        const pc::Result<PdfFile> pdf = Pdf(child.job_name, child.printout);
        const std::string failed = ": writing to " +
                                   ShownPath(settings_.route.file, settings_.home) + " failed (" +
                                   why + ")";
        late_news_ = pdf ? NamingPdf(child.job_name + " is in ", *pdf, failed)
                         : child.job_name + " was not printed (" + pdf.Error() + ")" + failed;
      }
      return;
  }
}

std::string PrintSpooler::EndJob(std::string_view job_name) {
  Collect();
  std::vector<std::uint8_t> bytes;
  bytes.swap(job_);
  std::string message;
  if (settings_.route.kind == PrintRoute::Kind::kOff) {
    message = "Printing is off (veldo --printer none)";
  } else if (!bytes.empty()) {
    const std::vector<PrintedLine> lines = ReadPrintout(bytes);
    if (settings_.route.kind == PrintRoute::Kind::kFile) {
      message = ToFile(job_name, bytes, lines);
    } else {
      message = ToPrinter(job_name, lines);
    }
  }
  // A failure found since the last printout is news the user has not had: it comes before the
  // line of a printout that went well (which is `success_`), not before a failure of this one.
  if (!late_news_.empty() && (message.empty() || message == success_)) message.swap(late_news_);
  late_news_.clear();
  success_.clear();
  return message;
}

std::string PrintSpooler::ToPrinter(std::string_view job_name,
                                    const std::vector<PrintedLine>& lines) {
  // The print system is asked for its default printer at the first printout only, and answers
  // while the PDF is drawn.
  if (!asked_for_default_) {
    asked_for_default_ = true;
    StartDefaultCheck();
  }
  const pc::Result<PdfFile> pdf = Pdf(job_name, lines);
  AwaitDefaultCheck();

  std::string problem;
  bool standing = true;  // a problem that every printout on this computer meets
  const std::string lp = Program("lp");
  if (lp.empty()) {
    problem = "no printer (lp not found)";
  } else if (default_printer_ == DefaultPrinter::kMissing) {
    problem = "no default printer is set up";
    StartDefaultCheck();  // one may be set up before the next printout
  } else {
    standing = false;
    int error = 0;
    int read_end = -1;
    int write_end = -1;
    int text = FileOfBytes(PrintoutAsText(lines), error);
    int null_fd = text >= 0 ? ::open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
    if (text < 0 || null_fd < 0 || !MakePipe(read_end, write_end, error)) {
      if (error == 0) error = errno;
      problem = "the printer could not be reached (" + ErrorText(error) + ")";
    } else {
      // Lines and characters to the inch that keep the whole printout on one sheet and every
      // line on one line: the forms are up to 78 columns and 70 lines.
      const std::string lpi = lines.size() <= 58 ? "lpi=6" : "lpi=8";
      const std::string cpi = WidestLine(lines) <= 72 ? "cpi=10" : "cpi=12";
      const std::string title = Cp437TextToUtf8(job_name);
      const pid_t pid =
          Spawn(lp, {"lp", "-t", title, "-o", "document-format=text/plain", "-o", lpi, "-o", cpi},
                text, null_fd, write_end, error);
      if (pid < 0) {
        problem = "lp could not be started (" + ErrorText(error) + ")";
        ::close(read_end);
      } else {
        Started(pid, read_end, Role::kPrintJob, job_name).went_to =
            pdf ? Shown(*pdf) : std::string();
      }
    }
    for (int* fd : {&text, &null_fd, &write_end}) CloseIfOpen(*fd);
  }

  if (problem.empty()) {
    if (!pdf) return "Sent to the printer, but no PDF copy: " + pdf.Error();
    success_ = pdf->monospaced
                   ? FitLine("Sent to the printer; the PDF is in ", Shown(*pdf), "", kLineColumns)
                   : FitLine("PDF ", Shown(*pdf), kNotMonospaced, kLineColumns);
    return success_;
  }
  // Without a printer, or without a default one, every printout would say the same; then a font
  // that cannot keep the columns is the news.
  return Elsewhere(pdf, problem, standing);
}

std::string PrintSpooler::ToFile(std::string_view job_name, const std::vector<std::uint8_t>& bytes,
                                 const std::vector<PrintedLine>& lines) {
  const std::string& path = settings_.route.file;
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string problem;
  // Opened without waiting, since a printer device or a pipe that nobody reads must not hold
  // the program up; a device is never created, so that a missing one is reported as missing.
  const int create = path.rfind("/dev/", 0) == 0 ? 0 : O_CREAT;
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | create | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    problem = "cannot write to " + ShownPath(path, settings_.home) + " (" + ErrorText(errno) + ")";
  } else if (S_ISREG(st.st_mode)) {
    if (const int error = WriteAll(fd, raw); error != 0) {
      // A half printout is taken back, so that the file holds whole printouts only.
      [[maybe_unused]] const int taken_back = ::ftruncate(fd, st.st_size);
      problem =
          "cannot write to " + ShownPath(path, settings_.home) + " (" + ErrorText(error) + ")";
    }
  } else {
    // A device or a pipe takes the bytes at its own pace: a child process writes them.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    int error = 0;
    int read_end = -1;
    int write_end = -1;
    const std::string cat = Program("cat");
    const int in = cat.empty() ? -1 : FileOfBytes(raw, error);
    pid_t pid = -1;
    if (cat.empty()) {
      error = ENOENT;
    } else if (in >= 0 && MakePipe(read_end, write_end, error)) {
      pid = Spawn(cat, {"cat"}, in, fd, write_end, error);
      ::close(write_end);
    }
    if (in >= 0) ::close(in);
    if (pid < 0) {
      CloseIfOpen(read_end);
      problem =
          "cannot write to " + ShownPath(path, settings_.home) + " (" + ErrorText(error) + ")";
    } else {
      Started(pid, read_end, Role::kDeviceWriter, job_name).printout = lines;
    }
  }
  if (fd >= 0 && ::close(fd) != 0 && problem.empty()) {
    problem = "cannot write to " + ShownPath(path, settings_.home) + " (" + ErrorText(errno) + ")";
  }
  if (problem.empty()) return {};
  return Elsewhere(Pdf(job_name, lines), problem);
}

pc::Result<PdfFile> PrintSpooler::Pdf(std::string_view job_name,
                                      const std::vector<PrintedLine>& lines) const {
  if (!settings_.pdf) return pc::Fail("no PDF can be made here");
  if (!MakeFolderIfMissing(settings_.directory)) {
    return pc::Fail("cannot make the folder " + ShownPath(settings_.directory, settings_.home) +
                    " (" + ErrorText(errno) + ")");
  }
  return settings_.pdf(settings_.directory, job_name, lines, settings_.paper, job_name);
}

std::string PrintSpooler::Shown(const PdfFile& pdf) const {
  std::string path = settings_.directory;
  if (!path.empty() && path.back() != '/') path += '/';
  return ShownPath(path + pdf.name, settings_.home);
}

std::string PrintSpooler::NamingPdf(std::string_view prefix, const PdfFile& pdf,
                                    std::string_view suffix, bool note_first) const {
  const std::string path = Shown(pdf);
  if (!pdf.monospaced) {
    // The note goes after the rest when the line still holds the PDF's own name with it, else
    // in place of the rest when that is only a standing condition of this computer.
    const std::string noted = std::string(suffix) + ";" + std::string(kNotMonospaced.substr(1));
    const std::size_t slash = path.rfind('/');
    const std::size_t least = slash == std::string::npos ? path.size() : path.size() - slash + 3;
    if (prefix.size() + least + noted.size() <= kLineColumns) {
      return FitLine(prefix, path, noted, kLineColumns);
    }
    if (note_first) return FitLine(prefix, path, kNotMonospaced, kLineColumns);
  }
  return FitLine(prefix, path, suffix, kLineColumns);
}

// The line for a printout that could not go where it should: where it went instead, by its
// whole path (cut from the left when it is long), then why.
std::string PrintSpooler::Elsewhere(const pc::Result<PdfFile>& pdf, const std::string& problem,
                                    bool note_first) const {
  if (pdf) return NamingPdf("The printout is in ", *pdf, ": " + problem, note_first);
  return "Not printed: " + problem + ", and " + pdf.Error();
}

}  // namespace veldo::host
