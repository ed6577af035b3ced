// Parses many texts with one start of the Stanford Parser: the model is loaded once, and each text
// then goes through the parser's own file parsing, as if it had been named alone on the parser's
// command line, so its result holds the same bytes as that command's output.
//
//   quillmark.ParseTexts [-consoleSections] -outputFormat FORMATS [PARSER OPTIONS] MODEL TEXTS
//   STATUS
//
// -consoleSections marks where each text's messages begin (cursor home) and the end of a failed
// text's, as Quillmark's console reads them, so that it keeps those when it must drop output.
//
// TEXTS holds pairs of paths, each ended by a NUL byte: a text, then the file for its result, in
// UTF-8 on Windows and in the file system's bytes elsewhere. The k-th pair reports to STATUS as
// the k-th command of a script does: "done k", after "failed k" when it failed. "begun k" comes
// first, so that a start after a Java that died in the middle of a text blames that text and goes
// on with the next. Pairs already done are skipped.
//
// Exit status: 0 when every text is done and none failed, 2 when every text is done and some
// failed, anything else when this start did not get through the list.
//
// The parser's classes are reached by name: the archive is a thing the user brings, and this
// compiles against the JDK alone.
package quillmark;

import java.io.BufferedOutputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStream;
import java.io.PrintStream;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashSet;
import java.util.List;
import java.util.Set;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.IntStream;

public final class ParseTexts {
  private static final String PARSER = "edu.stanford.nlp.parser.lexparser.LexicalizedParser";
  private static final String FILE_PARSER = "edu.stanford.nlp.parser.lexparser.ParseFiles";
  private static final String SECTIONS = "-consoleSections";
  private static final String ENCODING = "-encoding";
  private static final String SECTION_START = "\033[H";
  private static final String SECTION_FAILED = "\033]quillmark;failed\007";

  // What a text's line in the status file says, and what the console is told with it.
  private enum Report {
    BEGUN("begun", SECTION_START),
    FAILED("failed", SECTION_FAILED),
    DONE("done", null);

    final String word;
    final String consoleMark;

    Report(String word, String consoleMark) {
      this.word = word;
      this.consoleMark = consoleMark;
    }
  }

  private final Set<Integer> done = new HashSet<>();
  private final Set<Integer> failed = new HashSet<>();
  private final Set<Integer> begun = new HashSet<>();
  private final OutputStream status;
  private final boolean sections;

  private ParseTexts(OutputStream status, boolean sections) {
    this.status = status;
    this.sections = sections;
  }

  public static void main(String[] args) throws Exception {
    if (args.length < 5) {
      System.err.println(
          "usage: quillmark.ParseTexts -outputFormat FORMATS [OPTIONS] MODEL TEXTS STATUS");
      System.exit(1);
    }
    final int n = args.length;
    final String model = args[n - 3];
    final Path status = Paths.get(args[n - 1]);
    final List<String> flags = new ArrayList<>(Arrays.asList(args).subList(0, n - 3));
    final boolean sections = flags.remove(SECTIONS);
    final String encoding = takeEncoding(flags);
    final List<String> pairs = readPairs(Paths.get(args[n - 2]));
    try (OutputStream out = new FileOutputStream(status.toFile(), true)) {
      final ParseTexts run = new ParseTexts(out, sections);
      run.readStatus(status);
      System.exit(run.parse(model, flags, encoding, pairs));
    }
  }

  // The paths are the bytes the program holds. On Windows that is UTF-8, which carries every name,
  // while the code page that Java decodes its arguments in lacks most letters; Java opens files
  // there by their UTF-16 names. Elsewhere they are the file system's bytes, which Java decodes as
  // it decodes its arguments.
  private static List<String> readPairs(Path file) throws IOException {
    final Charset names = System.getProperty("os.name", "").startsWith("Windows")
        ? StandardCharsets.UTF_8
        : Charset.forName(System.getProperty("sun.jnu.encoding", "UTF-8"));
    final byte[] bytes = Files.readAllBytes(file);
    final List<String> pairs = new ArrayList<>();
    for (int start = 0, i = 0; i < bytes.length; ++i) {
      if (bytes[i] != 0)
        continue;
      pairs.add(new String(bytes, start, i - start, names));
      start = i + 1;
    }
    return pairs;
  }

  // Its lines as the program reads them: "word k" alone on a line, else no report. A last line
  // without its end may have been cut short. A crash of the machine may leave NUL bytes where the
  // lines it was writing were, and a later start appends after them: only what follows the last
  // NUL byte of a line was written whole.
  private static final Pattern REPORT = Pattern.compile("(begun|done|failed) ([0-9]{1,9})");

  private void readStatus(Path file) throws IOException {
    final String all = new String(Files.readAllBytes(file), StandardCharsets.ISO_8859_1);
    boolean afterUnread = false;
    for (int start = 0, end; (end = all.indexOf('\n', start)) >= 0; start = end + 1) {
      String line = all.substring(start, end);
      line = line.substring(line.lastIndexOf('\0') + 1).replaceFirst("[\r ]+$", "");
      final Matcher report = REPORT.matcher(line);
      final boolean unread = !report.matches() || Integer.parseInt(report.group(2)) == 0;
      final boolean doubt = afterUnread;
      afterUnread = unread;
      if (unread)
        continue;
      final int k = Integer.parseInt(report.group(2));
      switch (report.group(1)) {
        case "begun":
          begun.add(k);
          break;
        case "failed":
          failed.add(k);
          break;
        default:
          done.add(k);
          // A text reports its failure just before its "done": the line that could not be read
          // may have been that failure.
          if (doubt)
            failed.add(k);
      }
    }
  }

  private void report(Report what, int k) throws IOException {
    if (sections && what.consoleMark != null) {
      System.err.print(what.consoleMark);
      System.err.flush();
    }
    status.write((what.word + " " + k + "\n").getBytes(StandardCharsets.ISO_8859_1));
    status.flush();
    if (what == Report.FAILED)
      failed.add(k);
    if (what == Report.DONE)
      done.add(k);
  }

  // The parser's own command line takes -encoding itself rather than as a model option: it is
  // taken out, and set on the loaded model as the parser does.
  private static String takeEncoding(List<String> flags) {
    final int at = flags.indexOf(ENCODING);
    if (at < 0 || at + 1 >= flags.size())
      return null;
    final String encoding = flags.get(at + 1);
    flags.subList(at, at + 2).clear();
    return encoding;
  }

  private int parse(String model, List<String> flags, String encoding, List<String> pairs)
      throws Exception {
    final int texts = pairs.size() / 2;
    // The console still holds the section of the text a Java died on, with what it left there
    // ("Killed", a crash report): this closes that section rather than opening one.
    for (int k = 1; k <= texts; ++k) {
      if (begun.contains(k) && !done.contains(k)) {
        System.err.println("The parser ended while it parsed " + pairs.get(2 * k - 2) + ".");
        report(Report.FAILED, k);
        report(Report.DONE, k);
      }
    }
    if (IntStream.rangeClosed(1, texts).allMatch(done::contains))
      return failed.isEmpty() ? 0 : 2;

    final Class<?> parserClass = Class.forName(PARSER);
    final Object parser = parserClass.getMethod("loadModel", String.class, String[].class)
                              .invoke(null, model, flags.toArray(new String[0]));
    if (encoding != null) {
      final Object params = parserClass.getMethod("getTLPParams").invoke(parser);
      params.getClass().getMethod("setInputEncoding", String.class).invoke(params, encoding);
      params.getClass().getMethod("setOutputEncoding", String.class).invoke(params, encoding);
    }
    final Object options = parserClass.getMethod("getOp").invoke(parser);
    final Object treePrint = parserClass.getMethod("getTreePrint").invoke(parser);
    final Method parseFiles = staticMethod(Class.forName(FILE_PARSER), "parseFiles", 11);

    for (int k = 1; k <= texts; ++k) {
      if (done.contains(k))
        continue;
      final String text = pairs.get(2 * k - 2);
      final String result = pairs.get(2 * k - 1);
      report(Report.BEGUN, k);
      if (!parseInto(text, result, parseFiles, options, treePrint, parser))
        report(Report.FAILED, k);
      report(Report.DONE, k);
    }
    return failed.isEmpty() ? 0 : 2;
  }

  // The parser writes to standard output, which is the result here, emptied first as a
  // redirection would. What it wrote before a failure stays, as with a start for the text alone.
  // A PrintStream only notes a failed write, so that note is asked for once it is closed.
  private static boolean parseInto(String text, String result, Method parseFiles, Object options,
      Object treePrint, Object parser) {
    final PrintStream console = System.out;
    PrintStream output = null;
    try {
      output = new PrintStream(new BufferedOutputStream(new FileOutputStream(result), 1 << 16));
      System.setOut(output);
      parseFiles.invoke(null, new String[] {text}, 0, false, null, null, null, null, null, options,
          treePrint, parser);
    } catch (InvocationTargetException e) {
      showFailure(e.getCause());
      closed(output, result);
      return false;
    } catch (IOException | RuntimeException | OutOfMemoryError | IllegalAccessException e) {
      showFailure(e);
      closed(output, result);
      return false;
    } finally {
      System.setOut(console);
    }
    return closed(output, result);
  }

  // Whether everything written to the result reached it.
  private static boolean closed(PrintStream output, String result) {
    if (output == null)
      return false;
    output.close();
    if (!output.checkError())
      return true;
    System.err.println("Could not write the whole result to " + result + ".");
    return false;
  }

  // As Java shows an exception that ends a program, so the console reads as with one start a text.
  private static void showFailure(Throwable failure) {
    System.err.print("Exception in thread \"main\" ");
    failure.printStackTrace();
  }

  private static Method staticMethod(Class<?> owner, String name, int parameters)
      throws NoSuchMethodException {
    for (Method method : owner.getMethods()) {
      if (method.getName().equals(name) && method.getParameterCount() == parameters
          && Modifier.isStatic(method.getModifiers())) {
        return method;
      }
    }
    throw new NoSuchMethodException(owner.getName() + "." + name);
  }
}
