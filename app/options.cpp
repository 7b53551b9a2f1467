/*
 * Turns the command line into one set of options and builds the help text. ParseOptions walks the
 * arguments once, each option fetching, converting and checking its own value, and afterwards
 * tests the combinations that exclude or need each other. The first problem found is written to
 * the result's error and ends the parsing. The options gathered by then stay in the result, so a
 * caller has to look at the error before using them.
 */
#include "app/options.h"

#include <algorithm>
#include <charconv>

#include "game/foundation/runtime/tovak_app.h"
#include "sdk/remoteconfig/make_source.h"

namespace tovak::app {
namespace {

// Reads the whole text as one number of type T, or gives nothing. std::from_chars skips no blanks
// and takes no leading '+', and the check of ptr refuses leftovers, so " 7", "+7" and "7x" all
// fail. A number too large for T fails through ec instead of wrapping. A '-' is accepted for
// signed types alone, so callers with a signed T check the lower bound themselves.
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// The '|'-separated choices as ", "-separated lines under an option's text.
std::string ChoiceLines(const std::string& choices) {
  const std::string indent(19, ' ');
  // lineLength follows the current line alone, while lines holds all of them. A lineLength equal
  // to the indent's 19 means that nothing stands on this line yet.
  std::string lines = indent;
  size_t lineLength = indent.size();
  size_t start = 0;
  // With start equal to the size the loop still runs, so an empty list gives one empty choice. For
  // the last choice end is the size, and start = end + 1 then ends the loop.
  while (start <= choices.size()) {
    const size_t end = std::min(choices.find('|', start), choices.size());
    const std::string choice = choices.substr(start, end - start) + (end < choices.size() ? "," : "");
    // The 1 is the space before the choice, and the choice's length includes its comma. At 95
    // characters a choice of 8 still fits (104), while one of 9 would make 105 and starts a new
    // line. A choice too long for any line is put on a fresh one uncut, since the first condition
    // keeps an empty line from being broken again.
    if (lineLength > indent.size() && lineLength + 1 + choice.size() > 104) {
      lines += "\n" + indent;
      lineLength = indent.size();
    }
    if (lineLength > indent.size()) {
      lines += ' ';
      ++lineLength;
    }
    lines += choice;
    lineLength += choice.size();
    start = end + 1;
  }
  return lines + "\n";
}

// Printable ASCII without spaces, 1 to maxLength characters.
bool IsPlainText(const std::string& text, size_t maxLength) {
  // The length counts bytes. Bytes beyond ASCII are refused whether char is signed or not: as
  // negative values they fall below the space, as large ones they lie above '~'.
  if (text.empty() || text.size() > maxLength) return false;
  for (char c : text)
    if (c <= ' ' || c > '~') return false;
  return true;
}

// Letters, digits, '.', '_' and '-' in 1 to 255 characters. The ranges are spelled out, so the
// answer doesn't depend on the locale. Because an empty name is refused, a doubled or trailing
// comma in --installed-apps is an error.
bool IsPackageName(const std::string& name) {
  if (name.empty() || name.size() > 255) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'))
      return false;
  return true;
}

// The apps' names as '|'-separated choices.
std::string AppChoices() {
  std::string choices;
  for (game::TovakApp app : game::AllTovakApps()) choices += (choices.empty() ? "" : "|") + game::ToString(app);
  return choices;
}

}  // namespace

// The app names, sign-in statuses and leaderboard failures come from the modules that define them,
// but the purchase outcomes, ad words and permission answers are typed out here and have to be
// changed by hand along with their parsers. ChoiceLines ends its text with a line break, so the
// literal after it starts a new option. The substr(8) cuts as many characters as "timeout|" has, a
// choice the sentence before it already names, so the list has to keep beginning with that word.
std::string Usage() {
  return "usage: tovak [options]\n"
         "  --app NAME       the app of the family to run, in any letter case (default Corvane):\n" +
         ChoiceLines(AppChoices()) +
         "  --data-dir DIR   folder of the saved data (default $TOVAK_DATA_DIR, else ~/.local/share/tovak)\n"
         "  --seed N         seed of the run's random numbers\n"
         "  --frames N       run N frames, then quit (default: run until interrupted)\n"
         "  --fixed-step     every frame moves the game's time by exactly one frame and runs at once, without\n"
         "                   waiting for the wall clock (for scripted runs; takes no --window)\n"
         "  --window         show the game in a window (the default when $DISPLAY or $WAYLAND_DISPLAY is set)\n"
         "  --headless       run without a window, never touching SDL (the default without a display)\n"
         "  --screenshot FILE\n"
         "                   draw the last frame off-screen into FILE as a PNG, with no display needed;\n"
         "                   needs --frames N and takes neither --window nor --headless\n"
         "  --input FILE     play a script of pointer input once the app runs, a command a line ('#' starts a\n"
         "                   comment): tap X Y, tap \"NAME\" (the active object's centre), press X Y|\"NAME\",\n"
         "                   release, drag X1 Y1 X2 Y2 ... [FRAMES per segment], wait N (frames), wait Ns\n"
         "                   (seconds), screenshot FILE; the run goes on after it (bound it with --frames)\n"
         "  --remote-config FILE|URL\n"
         "                   serve the remote configuration from a JSON file or an http:// or https://\n"
         "                   address: {\"key\": value, ...}; fetched at start-up\n"
         "  --purchase-outcome OUTCOME\n"
         "                   what the store makes of every purchase: success (default), pending (the payment\n"
         "                   stays pending; settled at a later start) or a failure: purchasing-unavailable,\n"
         "                   existing-purchase-pending, product-unavailable, signature-invalid, user-cancelled,\n"
         "                   payment-declined, duplicate-transaction, unknown\n"
         "  --ads WORD[,WORD...]\n"
         "                   how the ad network answers: fill (default: every load fills), no-fill (loads\n"
         "                   fail), skip (the viewer closes rewarded videos early), display-fail (shows fail),\n"
         "                   init-fail (its start-up fails; retried), slow (longer loads and ads)\n"
         "  --game-account-sign-in STATUS\n"
         "                   how the game account answers every sign-in: " + sdk::gameservices::SignInStatusChoices() + "\n"
         "                   (default success)\n"
         "  --sign-in-failures N\n"
         "                   the online sign-in refuses its first N sign-ins and links (each is tried 3 times)\n"
         "  --leaderboards-failure FAILURE\n"
         "                   every leaderboard request fails: timeout, or one of the service's reasons:\n" +
         ChoiceLines(sdk::gameservices::LeaderboardsFailureChoices().substr(8)) +
         "  --gameservices-delay MS\n"
         "                   the game services answer MS milliseconds after each request (default 0)\n"
         "  --open-links     hand the https:// links the game opens to the desktop's opener (xdg-open);\n"
         "                   without it links are only recorded\n"
         "  --mic-permission denied|granted|ask\n"
         "                   the microphone permission at start (default ask)\n"
         "  --review ok|fail whether the store's in-app review can be prepared (default ok)\n"
         "  --installed-apps ID,ID,...\n"
         "                   packages the device reports as installed besides the app itself\n"
         "                   (the family's apps are com.tovak.<App>, e.g. com.tovak.Dalmor)\n"
         "  --device-id ID   the device's identifier (default the host's)\n"
         "  --memory-mb N    the device's memory in MB (default the host's)\n"
         "  --push-permission granted|denied\n"
         "                   the player's answer to the notification permission (default granted)\n"
         "  --push-token TOKEN\n"
         "                   the push token the push service issues (default push-<device id>)\n"
         "  --help           show this text\n";
}

// Options may come in any order, and a repeated one replaces its earlier value. --help doesn't
// stop the loop: a wrong option after it still gives an error.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult result;
  Options& o = result.options;
  o.display = Options::Display::Auto;
  // Both flags are kept beside o.display, which remembers just the last of the two options.
  // Without them the check after the loop couldn't tell that both were given.
  bool window = false, headless = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    // Splits "--name=value" at the first '=', so a value may contain more of them:
    // "--device-id=a=b" gives the value "a=b". An argument with a single dash isn't split.
    if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    // Fetches the option's value, from after the '=' if there is one, else from the next argument.
    // In the second case it moves i on, so the loop doesn't read the value as an option; each
    // branch must therefore call it just once. The next argument is taken as it stands, so the -1
    // of "--frames -1" reaches the number check and its message. An inline value may be empty, as
    // in "--seed=", and is left to the branch to judge.
    auto value = [&](std::string& out) -> bool {
      if (inlineValue) {
        out = *inlineValue;
        return true;
      }
      if (i + 1 >= args.size()) {
        result.error = arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // For options that are plain switches: "--headless=1" is refused rather than having its value
    // ignored.
    auto noValue = [&]() -> bool {
      if (!inlineValue) return true;
      result.error = arg + " takes no value";
      return false;
    };

    std::string v;
    if (arg == "--help" || arg == "-h") {
      if (!noValue()) return result;
      o.help = true;
    } else if (arg == "--headless" || arg == "--window") {
      if (!noValue()) return result;
      (arg == "--window" ? window : headless) = true;
      o.display = arg == "--window" ? Options::Display::Window : Options::Display::Headless;
    } else if (arg == "--screenshot") {
      if (!value(v)) return result;
      if (v.empty()) {
        result.error = "--screenshot needs a file name";
        return result;
      }
      o.screenshot = v;
    } else if (arg == "--app") {
      if (!value(v)) return result;
      const std::optional<game::TovakApp> app = game::ParseTovakApp(v);
      if (!app) {
        result.error = "--app needs one of " + game::TovakAppChoices() + ", got '" + v + "'";
        return result;
      }
      // Stores the matched app's own name, not the text typed, so later code sees one spelling.
      o.app = game::ToString(*app);
    } else if (arg == "--data-dir") {
      if (!value(v)) return result;
      if (v.empty()) {
        result.error = "--data-dir needs a folder";
        return result;
      }
      o.dataDir = v;
    } else if (arg == "--seed") {
      if (!value(v)) return result;
      // An unsigned type already refuses "-1", so no check of the lower bound follows, unlike for
      // --frames.
      auto seed = ParseWhole<uint64_t>(v);
      if (!seed) {
        result.error = "--seed needs a whole number >= 0, got '" + v + "'";
        return result;
      }
      o.seed = *seed;
    } else if (arg == "--frames") {
      if (!value(v)) return result;
      auto frames = ParseWhole<int64_t>(v);
      if (!frames || *frames < 0) {
        result.error = "--frames needs a whole number >= 0, got '" + v + "'";
        return result;
      }
      o.frames = *frames;
    } else if (arg == "--input") {
      if (!value(v)) return result;
      // The script is loaded while parsing, so a bad one is reported before the app starts, and
      // the parsed script rather than its file name goes into the options.
      engine::InputScriptParse script = engine::InputScript::Load(v);
      if (!script.script) {
        result.error = "--input '" + v + "': " + script.error;
        return result;
      }
      o.input = std::move(*script.script);
    } else if (arg == "--remote-config") {
      if (!value(v)) return result;
      // Both checks answer with a reason, empty when there is no objection. The address is judged
      // before CheckSource is asked about the source it names.
      if (const std::string reason = sdk::remoteconfig::CheckSourceAddress(v); !reason.empty()) {
        result.error = "--remote-config: " + reason + ", got '" + v + "'";
        return result;
      }
      // A file named here that cannot serve (missing, unreadable, no JSON object) stops the run: ignoring
      // it would run silently on other values than the ones asked for.
      if (const std::string reason = sdk::remoteconfig::CheckSource(v); !reason.empty()) {
        result.error = "--remote-config: " + reason;
        return result;
      }
      o.remoteConfig = v;
    } else if (arg == "--purchase-outcome") {
      if (!value(v)) return result;
      const auto outcome = sdk::purchasing::ParsePurchaseOutcome(v);
      if (!outcome) {
        result.error = "--purchase-outcome needs one of " + sdk::purchasing::PurchaseOutcomeChoices() + ", got '" + v + "'";
        return result;
      }
      o.purchaseOutcome = *outcome;
    } else if (arg == "--ads") {
      if (!value(v)) return result;
      const auto script = sdk::ads::ParseAdsScript(v);
      if (!script) {
        result.error = "--ads needs words of " + sdk::ads::AdsScriptChoices() + " joined by ',', got '" + v + "'";
        return result;
      }
      o.ads = *script;
    } else if (arg == "--game-account-sign-in") {
      if (!value(v)) return result;
      const auto status = sdk::gameservices::ParseSignInStatusOption(v);
      if (!status) {
        result.error = "--game-account-sign-in needs one of " + sdk::gameservices::SignInStatusChoices() + ", got '" + v + "'";
        return result;
      }
      o.gameAccountSignIn = *status;
    } else if (arg == "--sign-in-failures" || arg == "--gameservices-delay") {
      if (!value(v)) return result;
      // Two options share this branch, so the message is built from arg. Values above the range of
      // int are refused like any other text that isn't a number. The assignment at the end picks
      // its target by name, which needs both fields to have the same type.
      const auto number = ParseWhole<int>(v);
      if (!number || *number < 0) {
        result.error = arg + " needs a whole number >= 0, got '" + v + "'";
        return result;
      }
      (arg == "--sign-in-failures" ? o.signInFailures : o.gameServicesDelayMs) = *number;
    } else if (arg == "--leaderboards-failure") {
      if (!value(v)) return result;
      const auto failure = sdk::gameservices::ParseLeaderboardsFailure(v);
      if (!failure) {
        result.error = "--leaderboards-failure needs one of " + sdk::gameservices::LeaderboardsFailureChoices() + ", got '" + v + "'";
        return result;
      }
      o.leaderboardsFailure = *failure;
    } else if (arg == "--fixed-step") {
      if (!noValue()) return result;
      o.fixedStep = true;
    } else if (arg == "--open-links") {
      if (!noValue()) return result;
      o.openLinks = true;
    } else if (arg == "--mic-permission") {
      if (!value(v)) return result;
      // The parsed state goes straight into the option and is tested there. A wrong word leaves it
      // empty, and the error returned with it keeps it from being used.
      o.micPermission = sdk::device::ParsePermissionState(v);
      if (!o.micPermission) {
        result.error = "--mic-permission needs one of denied, granted, ask, got '" + v + "'";
        return result;
      }
    } else if (arg == "--review") {
      if (!value(v)) return result;
      if (v != "ok" && v != "fail") {
        result.error = "--review needs ok or fail, got '" + v + "'";
        return result;
      }
      o.reviewFails = v == "fail";
    } else if (arg == "--installed-apps") {
      if (!value(v)) return result;
      // Clearing first makes a second --installed-apps replace the first list instead of adding to
      // it.
      o.installedApps.clear();
      // For "a,b" start goes 0, 2, 4: the last comma is taken to be at the end, 3, and 4 passes
      // it. The <= lets "a," reach an empty package after the comma, which is then refused, as is
      // an empty list.
      for (size_t start = 0; start <= v.size();) {
        const size_t comma = std::min(v.find(',', start), v.size());
        const std::string package = v.substr(start, comma - start);
        if (!IsPackageName(package)) {
          result.error = "--installed-apps needs package ids of letters, digits, '.', '_' or '-' separated by ',', got '" + v + "'";
          return result;
        }
        o.installedApps.push_back(package);
        start = comma + 1;
      }
    } else if (arg == "--device-id") {
      if (!value(v)) return result;
      if (!IsPlainText(v, 256)) {
        result.error = "--device-id needs 1 to 256 printable characters without spaces, got '" + v + "'";
        return result;
      }
      o.deviceId = v;
    } else if (arg == "--memory-mb") {
      if (!value(v)) return result;
      const auto megabytes = ParseWhole<int>(v);
      // Unlike the counts above, 0 is refused here as well.
      if (!megabytes || *megabytes <= 0 || *megabytes > 1048576) {
        result.error = "--memory-mb needs a whole number from 1 to 1048576, got '" + v + "'";
        return result;
      }
      o.memoryMb = *megabytes;
    } else if (arg == "--push-permission") {
      if (!value(v)) return result;
      if (v != "granted" && v != "denied") {
        result.error = "--push-permission needs granted or denied, got '" + v + "'";
        return result;
      }
      o.pushPermission = v == "granted";
    } else if (arg == "--push-token") {
      if (!value(v)) return result;
      // The message leaves out the refused text, which may be longer than 4096 characters.
      if (!IsPlainText(v, 4096)) {
        result.error = "--push-token needs 1 to 4096 printable characters without spaces";
        return result;
      }
      o.pushToken = v;
    } else {
      // Quotes args[i] rather than arg, which may have lost its "=value" part. No value was
      // fetched on this path, so i still points at the option.
      result.error = "unknown option '" + args[i] + "' (try --help)";
      return result;
    }
  }
  // These rules wait until all arguments are read because the options they compare may come in any
  // order. The chain reports one conflict at most: "--screenshot a.png --window" without --frames
  // names the window first, and the missing --frames shows up once that is dropped. --fixed-step
  // clashes with an explicit --window alone; a display left on Auto passes here.
  if (window && headless) result.error = "--window and --headless exclude each other";
  else if (o.screenshot && (window || headless)) result.error = "--screenshot draws off-screen: drop --window and --headless";
  else if (o.fixedStep && window) result.error = "--fixed-step runs unpaced: drop --window";
  else if (o.screenshot && !o.frames) result.error = "--screenshot needs --frames N, the number of frames to run first";
  return result;
}

}  // namespace tovak::app
