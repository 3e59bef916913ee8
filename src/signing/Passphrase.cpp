/*
 * Gets a passphrase from a file or from the controlling terminal and returns it as a Secret. A
 * question opens the terminal, writes the prompt, hides the typing through NoEcho and reads one
 * line; leaving the scope, by return or by exception, puts the terminal back. The saved settings
 * and signal actions are globals because the signal handler has to reach them, so only one NoEcho
 * may exist at a time.
 */
#include "signing/Passphrase.h"

#include "signing/PrivateFile.h"

#include <sodium.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace velquor::signing {

namespace {

// The terminal's settings while echo is off, for the signal handler to put
// back: a program stopped at the prompt must not leave the shell blind.
int gTerminal = -1;
struct termios gSaved {};
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// Entry i belongs to kSignals[i].
struct sigaction gPrevious[std::size(kSignals)];

// Raising the signal again under its previous action lets the program end, or not, as it would
// have without the prompt. The signal is blocked while its handler runs, so the raised one arrives
// when this returns.
void restoreAndRaise(int signal) {
    if (gTerminal >= 0)
        ::tcsetattr(gTerminal, TCSAFLUSH, &gSaved);
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        if (kSignals[i] == signal)
            ::sigaction(signal, &gPrevious[i], nullptr);
    ::raise(signal);
}

// Goes on after a partial write or an interruption. Any other failure is dropped, and the question
// is still read.
void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

// Echo off for the life of the object, then the terminal as it was.
class NoEcho {
public:
    explicit NoEcho(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &gSaved) != 0)
            throw SigningError("The terminal cannot be set to hide the passphrase.");
        // Set after gSaved is filled and before the handlers are installed, so the handler never
        // restores settings that were not saved.
        gTerminal = fd_;
        struct sigaction action {};
        action.sa_handler = restoreAndRaise;
        sigemptyset(&action.sa_mask);
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &action, &gPrevious[i]);
        struct termios quiet = gSaved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // With ECHONL the Enter key still moves to a new line although nothing else is shown.
        quiet.c_lflag |= ECHONL;
        if (::tcsetattr(fd_, TCSAFLUSH, &quiet) != 0) {
            // The destructor does not run when a constructor throws, so the handlers have to be
            // taken out here.
            putBack();
            throw SigningError("The terminal cannot be set to hide the passphrase.");
        }
    }
    ~NoEcho() { putBack(); }
    NoEcho(const NoEcho&) = delete;
    NoEcho& operator=(const NoEcho&) = delete;

private:
    void putBack() {
        ::tcsetattr(fd_, TCSAFLUSH, &gSaved);
        // From here until the old actions are back, the handler leaves the terminal alone.
        gTerminal = -1;
        for (std::size_t i = 0; i < std::size(kSignals); ++i)
            ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    }
    int fd_;
};

class Terminal {
public:
    // Opened by name rather than using standard input, so the question still works when input is
    // redirected.
    Terminal() : fd_(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        if (fd_ < 0)
            throw SigningError("There is no terminal to ask for the passphrase on; give "
                               "--passphrase-file FILE.");
    }
    ~Terminal() { ::close(fd_); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// One line from the terminal, read straight into guarded memory.
Secret readLine(int fd) {
    // The spare byte leaves room for a '\r' after a passphrase of full length.
    Secret line(kMaxPassphraseBytes + 1);
    std::size_t used = 0;
    for (;;) {
        unsigned char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // End of input or a read error ends the line too, and what was read so far counts.
        if (n <= 0 || c == '\n')
            break;
        if (used == line.size())
            throw SigningError("The passphrase is longer than " +
                               std::to_string(kMaxPassphraseBytes) + " bytes.");
        line.data()[used++] = c;
    }
    if (used > 0 && line.data()[used - 1] == '\r')
        --used;
    if (used > kMaxPassphraseBytes)
        throw SigningError("The passphrase is longer than " + std::to_string(kMaxPassphraseBytes) +
                           " bytes.");
    line.shrink(used);
    return line;
}

Secret ask(const Terminal& terminal, const std::string& prompt) {
    writeAll(terminal.fd(), prompt);
    // Made after the prompt is written; TCSAFLUSH then discards anything typed before echo was
    // off.
    NoEcho quiet(terminal.fd());
    return readLine(terminal.fd());
}

} // namespace

Secret ReadPassphraseFile(const std::string& path) {
    std::string text;
    try {
        // The 2 allows for "\r\n" after the longest passphrase.
        text = ReadSmallRegularFile(path, kMaxPassphraseBytes + 2);
    } catch (const SigningError& error) {
        throw SigningError("The passphrase file cannot be read: " + std::string(error.what()));
    }
    const std::size_t end = text.find('\n');
    std::size_t length = end == std::string::npos ? text.size() : end;
    if (length > 0 && text[length - 1] == '\r')
        --length;
    // Wiped before the resize, which would leave the bytes in memory. For "abc\r\n" the length is
    // 3 and two bytes are cleared.
    sodium_memzero(text.data() + length, text.size() - length);
    text.resize(length);
    if (text.empty())
        throw SigningError("The passphrase file " + path + " holds no passphrase.");
    if (text.size() > kMaxPassphraseBytes) {
        sodium_memzero(text.data(), text.size());
        throw SigningError("The passphrase is longer than " + std::to_string(kMaxPassphraseBytes) +
                           " bytes.");
    }
    return Secret::Taking(text);
}

Secret AskPassphrase(const std::string& prompt) {
    const Terminal terminal;
    Secret passphrase = ask(terminal, prompt);
    if (passphrase.size() == 0)
        throw SigningError("No passphrase was given.");
    return passphrase;
}

Secret AskNewPassphrase() {
    const Terminal terminal;
    Secret first = ask(terminal, "Passphrase for the new key: ");
    const Secret second = ask(terminal, "The same passphrase again: ");
    // The sizes come first because sodium_memcmp reads first.size() bytes from both.
    if (first.size() != second.size() ||
        sodium_memcmp(first.data(), second.data(), first.size()) != 0)
        throw SigningError("The two passphrases differ; no key was made.");
    return first;
}

} // namespace velquor::signing
