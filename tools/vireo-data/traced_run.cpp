/*
 * Runs a program once as a child process in a temporary folder and hands back what it wrote there.
 * run_traced resolves both paths, fills the folder with a link to the data file and the events,
 * and spawns the program with a filtered environment. It then waits for the child to end and reads
 * the trace and output files into the result. The order matters: the files are complete only after
 * the wait, and RunFolder's destructor deletes them on return.
 */
#include "traced_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace {

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    // Flushing first brings a failed write of buffered text into the result; the destructor would
    // drop it silently.
    return static_cast<bool>(f.flush());
}

// A file that cannot be opened gives an empty string, so a run that wrote no trace is not an error
// here.
std::string read_text(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The program's environment: this one's, without any VIREO_ setting of its own,
// and then the settings of the run.
std::vector<std::string> run_environment(const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "VIREO_", 6) != 0) env.emplace_back(*e);
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

// A folder of the run's own, removed with everything in it at the end.
class RunFolder {
public:
    bool make(std::string& err) {
        const char* tmp = std::getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/vireo-timeline-XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable, NUL-terminated copy.
        std::vector<char> name(t.begin(), t.end());
        name.push_back('\0');
        if (!mkdtemp(name.data())) return err = "cannot make a folder for the run in " + t + ": " + std::strerror(errno), false;
        path = name.data();
        return true;
    }
    ~RunFolder() {
        if (path.empty()) return;
        // rmdir takes only an empty folder, so the files run_traced puts there are named here.
        // Unlinking 47demo.dat removes the link, not the data file it points to.
        for (const char* f : {"47demo.dat", "events.txt", "trace.txt", "output.txt"}) unlink((path + "/" + f).c_str());
        rmdir(path.c_str());
    }
    std::string path;
};

}  // namespace

std::string program_beside_toolkit() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return "47demo";
    std::string p(self, static_cast<size_t>(n));
    // "/opt/bin/tool" gives "/opt/bin/47demo". Without a slash, npos + 1 wraps to 0 and the bare
    // name is left.
    return p.substr(0, p.rfind('/') + 1) + "47demo";
}

bool run_traced(const std::string& program, const std::string& data_file, const char* machine,
                const std::string& events, TracedRun& out, std::string& err) {
    out = TracedRun{};
    char data[PATH_MAX], prog[PATH_MAX];
    // The path must be absolute, since a relative link target would be looked up from the run's
    // folder.
    if (!realpath(data_file.c_str(), data)) return err = "cannot find " + data_file + ": " + std::strerror(errno), false;
    if (!realpath(program.c_str(), prog) || access(prog, X_OK) != 0)
        return err = "cannot run the program " + program + ": " + std::strerror(errno), false;
    RunFolder dir;
    if (!dir.make(err)) return false;
    if (symlink(data, (dir.path + "/47demo.dat").c_str()) != 0 || !write_text(dir.path + "/events.txt", events))
        return err = "cannot prepare the run in " + dir.path + ": " + std::strerror(errno), false;

    std::vector<std::string> env = run_environment(
        {"VIREO_HOST=headless", "VIREO_CLOCK=virtual", std::string("VIREO_MACHINE=") + machine,
         "VIREO_INPUT=" + dir.path + "/events.txt", "VIREO_TRACE=" + dir.path + "/trace.txt"});
    // These pointers lead into env's strings, so env must stay unchanged until posix_spawn
    // returns.
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string name = "47demo";
    char* argv[] = {name.data(), nullptr};

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, dir.path.c_str());
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, (dir.path + "/output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Errors share the output's open file and offset, so neither stream overwrites the other.
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    // The program starts with the signals' default actions, as from a shell:
    // the toolkit's own choice for a file size limit is not the program's.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, prog, &fa, &attr, argv, envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&fa);
    // posix_spawn returns its error number, so the message comes from rc and not errno.
    if (rc != 0) return err = std::string("cannot start ") + prog + ": " + std::strerror(rc), false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A non-zero exit or a death by signal still returns true; callers tell them by exit_code.
    out.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    out.trace = read_text(dir.path + "/trace.txt");
    out.output = read_text(dir.path + "/output.txt");
    return true;
}
