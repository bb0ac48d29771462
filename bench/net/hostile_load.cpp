// Loads pages with the client's real limits from loopback servers that misbehave in the ways a
// user might meet, and reports how each load ends, how long it took and how much memory it cost.
//
//   hostile_load <scenario> [--loads N] [--cap-seconds S] [--cap-mib M]
//
// A watchdog ends the run when the process grows past M MiB or the load runs past S seconds
// (defaults 1024 and 300), so that a load that would never end is still measured.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/process_memory.h"
#include "net/errors.h"
#include "net/http_client.h"
#include "net/tls/openssl_transport.h"
#include "tests/support/http_response.h"
#include "tests/support/scripted_server.h"

namespace {

using namespace std::chrono_literals;
using namespace testsupport;
using Clock = std::chrono::steady_clock;

// Whole copies of `unit`, at least `bytes` long: the five bytes "a:b\r\n" asked for 65536 give
// 13108 copies, 65540 bytes, so that a block sent over and over never breaks inside a line. `unit`
// must not be empty, or the loop would not end.
std::string Repeat(std::string_view unit, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) {
    text += unit;
  }
  return text;
}

struct TRun {
  int Loads = 1;
  double CapSeconds = 300;
  long CapMiB = 1024;
};

// What the loads came to: every distinct outcome with its count.
struct TTally {
  std::map<std::string, int> Outcomes;
  int Failures = 0;
  // Taken for a failed load as well as a good one.
  double LastLoadSeconds = 0;
};

// Set by main once the loads are over and polled by the watchdog's thread, hence atomic.
std::atomic<bool> finished{false};

// Runs on its own thread, since the loading thread may be stuck inside one load. It looks about
// every 20 ms, so a run can pass a cap by what it does in that time.
void Watch(const TRun& run, Clock::time_point start, long rssBefore) {
  while (!finished) {
    std::this_thread::sleep_for(20ms);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const long rss = bench::StatusKiB("VmRSS");
    // The resident size is in KiB, so the default cap of 1024 MiB is compared as 1048576.
    if (seconds > run.CapSeconds || rss > run.CapMiB * 1024) {
      std::printf(
          "stopped by the watchdog after %.1f s: rss %.1f MiB (%.1f MiB more than before)\n",
          seconds, rss / 1024.0, (rss - rssBefore) / 1024.0);
      // _Exit does not flush stdio, so without this the line could be lost when the output is a
      // pipe or a file.
      std::fflush(stdout);
      // Ends the process at once, without waiting for the load or running destructors; status 3
      // tells this end from a finished run (0) and a usage error (2).
      std::_Exit(3);
    }
  }
}

// One client makes all the loads, so whatever it keeps from one load meets the next.
TTally LoadAll(const TScriptedServer& server, int loads) {
  net::THttpClient http(net::MakeOpenSslTransport());
  TTally tally;
  for (int i = 0; i < loads; ++i) {
    const auto start = Clock::now();
    std::string outcome;
    try {
      outcome = "ok, " + std::to_string(http.Get(server.Url("/index")).size()) + " bytes";
    } catch (const net::ENetError& error) {
      outcome = error.what();
      ++tally.Failures;
    }
    tally.LastLoadSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    // A new outcome starts from zero; loads that succeed with the same body size share one entry.
    ++tally.Outcomes[outcome];
  }
  return tally;
}

std::vector<TScript> CookieFlood(int loads) {
  TScript script;
  int next = 0;
  // `next` runs on across the loads, so no name comes twice: the first load sets c0 to c1999, the
  // second c2000 to c3999.
  for (int load = 0; load < loads; ++load) {
    std::vector<std::string> headers;
    for (int i = 0; i < 2000; ++i) {
      headers.push_back("Set-Cookie: c" + std::to_string(next++) + "=v");
    }
    script.push_back(ReadRequest());
    script.push_back(Send(HttpResponse("HTTP/1.1 200 OK", "page", headers)));
  }
  return {script};
}

// Each name maps to a maker of the server's scripts. The makers outlive this function, so they
// capture its strings by value; only CookieFlood uses the number of loads.
std::map<std::string, std::function<std::vector<TScript>(int loads)>> Scenarios() {
  const std::string filler(65536, 'x');
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  const std::string page = OkResponse(std::string(20000, 'q'));
  return {
      {"endless-body",
       [=](int) {
         // With neither a length nor chunks, only the closing of the connection would end this
         // body.
         return std::vector<TScript>{{ReadRequest(), Send(ok + "\r\n"), SendForever(filler)}};
       }},
      {"huge-length",
       [=](int) {
         // Above 4294967295, so the length does not fit in 32 bits.
         return std::vector<TScript>{
             {ReadRequest(), Send(ok + "Content-Length: 5000000000\r\n\r\n"), SendForever(filler)}};
       }},
      {"endless-chunks",
       [=](int) {
         // Chunks of an odd size, on which a string grown by doubling overshoots the limit.
         return std::vector<TScript>{{ReadRequest(),
                                      Send(ok + "Transfer-Encoding: chunked\r\n\r\n"),
                                      SendForever("3e8\r\n" + std::string(1000, 'x') + "\r\n")}};
       }},
      {"length-at-limit",
       [=](int) {
         // A length just within the body limit, whose body the server sends in full.
         return std::vector<TScript>{
             {ReadRequest(),
              Send(ok + "Content-Length: " + std::to_string((std::uint64_t{64} << 20) - 1024) +
                   "\r\n\r\n"),
              SendForever(filler)}};
       }},
      {"huge-chunk",
       [=](int) {
         // The chunk claims 2^48 - 1 bytes, about 256 TiB.
         return std::vector<TScript>{
             {ReadRequest(), Send(ok + "Transfer-Encoding: chunked\r\n\r\nffffffffffff\r\n"),
              SendForever(filler)}};
       }},
      {"header-flood",
       [=](int) {
         // The empty line that would end the head never comes.
         return std::vector<TScript>{
             {ReadRequest(), Send(ok), SendForever(Repeat("a:b\r\n", 65536))}};
       }},
      {"failed-endless-body",
       [=](int) {
         return std::vector<TScript>{{ReadRequest(),
                                      Send("HTTP/1.1 500 Internal Server Error\r\n\r\n"),
                                      SendForever(filler)}};
       }},
      {"drip-head",
       [=](int) {
         return std::vector<TScript>{
             {ReadRequest(),
              Drip(ok + "X-Filler: " + std::string(200, 'x') + "\r\nContent-Length: 2\r\n\r\nok",
                   2s)}};
       }},
      {"drip-body",
       [=](int) {
         return std::vector<TScript>{
             {ReadRequest(), Send(ok + "Content-Length: 1000\r\n\r\n"), Drip(filler, 2s)}};
       }},
      {"endless-continue",
       [=](int) {
         // A 100 response is interim, so the client is left waiting for a final one that never
         // follows.
         return std::vector<TScript>{
             {ReadRequest(), SendForever(Repeat("HTTP/1.1 100 Continue\r\n\r\n", 65536))}};
       }},
      {"endless-trailers",
       [=](int) {
         // The zero chunk ends the body, but the empty line that would end the trailers never
         // comes.
         return std::vector<TScript>{
             {ReadRequest(), Send(ok + "Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n"),
              SendForever(Repeat("a:b\r\n", 65536))}};
       }},
      {"cookie-flood", CookieFlood},
      {"closing",
       [=](int) {
         // The page arrives whole before the close, so it is a later load that can meet a
         // connection already gone.
         return std::vector<TScript>{{ReadRequest(), Send(page), Sleep(2ms), Close()}};
       }},
      {"resetting",
       [=](int) {
         return std::vector<TScript>{{ReadRequest(), Send(page), Sleep(2ms), Reset()}};
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  const auto scenarios = Scenarios();
  if (argc < 2 || !scenarios.count(argv[1])) {
    std::fprintf(stderr,
                 "usage: hostile_load <scenario> [--loads N] [--cap-seconds S] [--cap-mib M]\n");
    for (const auto& [name, make] : scenarios) {
      std::fprintf(stderr, "  %s\n", name.c_str());
    }
    return 2;
  }
  TRun run;
  // Options are read as name and value pairs; an unknown name, or a last one without its value, is
  // passed over.
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--loads") {
      run.Loads = std::atoi(argv[i + 1]);
    } else if (option == "--cap-seconds") {
      run.CapSeconds = std::atof(argv[i + 1]);
    } else if (option == "--cap-mib") {
      run.CapMiB = std::atol(argv[i + 1]);
    }
  }
  TScriptedServer server(scenarios.at(argv[1])(run.Loads));
  // Done after the server and its scripts are built, so that their memory counts as part of the
  // starting size, not as growth.
  bench::ResetPeak();
  const long rssBefore = bench::StatusKiB("VmRSS");
  const auto start = Clock::now();
  std::thread watchdog(Watch, std::cref(run), start, rssBefore);
  const TTally tally = LoadAll(server, run.Loads);
  // Must come before the join, as the watchdog leaves its loop only on this flag.
  finished = true;
  watchdog.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const long peak = bench::StatusKiB("VmHWM");
  std::printf(
      "%s: %d load(s) in %.3f s, last load %.3f s, %d failed; peak %.1f MiB (%.1f MiB "
      "more than before)\n",
      argv[1], run.Loads, seconds, tally.LastLoadSeconds, tally.Failures, peak / 1024.0,
      (peak - rssBefore) / 1024.0);
  for (const auto& [outcome, count] : tally.Outcomes) {
    // The map's keys are const, so a copy is changed; line breaks in an error text become spaces
    // to keep each outcome on one line.
    std::string shown = outcome;
    for (char& c : shown) {
      if (c == '\r' || c == '\n') {
        c = ' ';
      }
    }
    std::printf("  %6d x %s\n", count, shown.c_str());
  }
  return 0;
}
