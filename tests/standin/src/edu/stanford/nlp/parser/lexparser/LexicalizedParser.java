// test scaffolding: a stand-in for the Stanford Parser, never shipped as a parser; its output is
// placeholder trees.
//
// It accepts the same command line Quillmark's generated script uses and
// prints deterministic output built from the input words, so tests can tell
// which text an output came from. Its messages, their stream and its exit
// statuses follow the real parser's: a missing model or text ends the run
// with status 1 and "Unable to open ...", and texts after a missing one are
// not parsed. It also offers what Quillmark's own entry point calls to parse many texts with one
// start: loadModel, getOp, getTreePrint and ParseFiles.parseFiles, with the options
// -writeOutputFiles, -outputFilesDirectory, -outputFilesExtension and -nthreads.
//
// A text can ask for a failure: one that starts with "fail" makes the parser throw in the middle
// of it, and one that starts with "die" ends the Java at once, as a kill would (status 137). One
// that starts with "hold <path>" is parsed once that path exists, so that a test can look at a run
// under way.
//
// File names arrive through argv, which the JVM decodes with the locale's
// charset: Quillmark starts Java in a UTF-8 locale when the session has none,
// and gives it other names through links, as it does the real parser.
package edu.stanford.nlp.parser.lexparser;

import java.io.File;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

public class LexicalizedParser {
  private static final String FORMAT = "penn,typedDependencies";

  public static void main(String[] args) {
    // Explicit UTF-8 so output does not depend on the JVM's default charset.
    PrintStream out =
        new PrintStream(new FileOutputStream(FileDescriptor.out), false, StandardCharsets.UTF_8);
    PrintStream err =
        new PrintStream(new FileOutputStream(FileDescriptor.err), true, StandardCharsets.UTF_8);
    int status = run(args, out, err);
    out.flush();
    err.flush();
    System.exit(status);
  }

  private static int run(String[] args, PrintStream out, PrintStream err) {
    int i = 0;
    if (args.length >= 1 && args[0].equals("-outputFormat")) {
      if (args.length < 2 || !args[1].equals(FORMAT)) {
        err.println("Unsupported -outputFormat (this stand-in only knows \"" + FORMAT + "\")");
        return 1;
      }
      i = 2;
      if (args.length > 3 && args[2].equals("-nthreads")) {
        Integer.parseInt(args[3]);
        i = 4;
      }
    } else {
      err.println("Missing -outputFormat \"" + FORMAT + "\"");
      usage(err);
      return 1;
    }
    if (args.length - i < 2) {
      usage(err);
      return 1;
    }
    String model = args[i++];

    // The model's content is irrelevant; it only has to be openable.
    try (InputStream in = new FileInputStream(model)) {
      err.println("Loading parser from serialized file " + model + " ... done [0.0 sec].");
    } catch (IOException e) {
      err.println(unableToOpen(model));
      err.println("Exception in thread \"main\" java.lang.NullPointerException: no parser loaded");
      return 1;
    }

    final Totals totals = new Totals();
    for (; i < args.length; i++) {
      try {
        parseFile(args[i], out, err, totals);
      } catch (RuntimeException e) {
        out.flush();
        err.println("Exception in thread \"main\" " + e.getMessage());
        return 1;
      }
      out.flush();
    }
    err.println("Parsed " + totals.words + " words in " + totals.sentences + " sentences.");
    return 0;
  }

  static final class Totals {
    int words;
    int sentences;
  }

  private final Options op;

  private LexicalizedParser(Options op) {
    this.op = op;
  }

  public static LexicalizedParser loadModel(String model, String... flags) {
    final Options op = new Options();
    for (int k = 0; k < flags.length; ++k) {
      switch (flags[k]) {
        case "-outputFormat":
          if (!flags[++k].equals(FORMAT))
            throw new IllegalArgumentException(flags[k]);
          break;
        case "-writeOutputFiles":
          op.writeOutputFiles = true;
          break;
        case "-outputFilesDirectory":
          op.outputFilesDirectory = flags[++k];
          break;
        case "-outputFilesExtension":
          op.outputFilesExtension = flags[++k];
          break;
        case "-nthreads":
          Integer.parseInt(flags[++k]);
          break;
        default:
          throw new IllegalArgumentException("unknown option " + flags[k]);
      }
    }
    try (InputStream in = new FileInputStream(model)) {
      System.err.println("Loading parser from serialized file " + model + " ... done [0.0 sec].");
    } catch (IOException e) {
      throw new RuntimeException(unableToOpen(model));
    }
    return new LexicalizedParser(op);
  }

  public Options getOp() {
    return op;
  }

  public TreePrint getTreePrint() {
    return new TreePrint();
  }

  // One text, as the parser's file parsing takes it: the output goes to `out`, or with
  // -writeOutputFiles to the named folder, as the text's file name with the extension added.
  static void parseFile(String file, PrintStream out, PrintStream err, Totals totals) {
    String text;
    if (new File(file).isDirectory()) {
      text = ""; // the real parser reads a folder as an empty text
    } else {
      try (InputStream in = new FileInputStream(file)) {
        // Lenient decoding: malformed bytes become U+FFFD rather than failing.
        text = new String(in.readAllBytes(), StandardCharsets.UTF_8);
      } catch (IOException e) {
        throw new RuntimeException("edu.stanford.nlp.io.RuntimeIOException: "
            + "edu.stanford.nlp.process.DocumentPreprocessor: Could not open path " + file
            + "\nCaused by: " + unableToOpen(file));
      }
    }
    err.println("Parsing file: " + file);
    if (text.startsWith("hold ")) {
      final File release = new File(text.substring(5).strip());
      while (!release.exists()) {
        try {
          Thread.sleep(50);
        } catch (InterruptedException e) {
          throw new IllegalStateException(e);
        }
      }
    }
    if (text.startsWith("die")) {
      out.flush();
      Runtime.getRuntime().halt(137);
    }
    List<String> sentences = splitSentences(text);
    for (String sentence : sentences) {
      // Words are whitespace-separated tokens; punctuation stays attached.
      String[] sentenceWords = sentence.split("\\s+");
      totals.sentences++;
      totals.words += sentenceWords.length;
      err.println("Parsing [sent. " + totals.sentences + " len. " + sentenceWords.length
          + "]: " + sentence);
      printSentence(sentenceWords, out);
      if (text.startsWith("fail")) {
        throw new IllegalStateException("the stand-in fails on " + file);
      }
    }
    err.println("Parsed file: " + file + " [" + sentences.size() + " sentences].");
  }

  private static String unableToOpen(String path) {
    return "java.io.IOException: Unable to open \"" + path + "\" as class path, filename or URL";
  }

  private static void usage(PrintStream err) {
    err.println("Usage: LexicalizedParser -outputFormat \"" + FORMAT + "\" <model> <file>...");
  }

  // A sentence ends right after '.', '!' or '?'; blank pieces are dropped.
  static List<String> splitSentences(String text) {
    List<String> result = new ArrayList<>();
    StringBuilder current = new StringBuilder();
    for (int k = 0; k < text.length(); k++) {
      char c = text.charAt(k);
      current.append(c);
      if (c == '.' || c == '!' || c == '?') {
        addIfNonBlank(result, current.toString());
        current.setLength(0);
      }
    }
    addIfNonBlank(result, current.toString());
    return result;
  }

  private static void addIfNonBlank(List<String> result, String sentence) {
    if (!sentence.isBlank()) {
      result.add(sentence.strip());
    }
  }

  private static void printSentence(String[] words, PrintStream out) {
    StringBuilder tree = new StringBuilder("(ROOT (S");
    for (String w : words) {
      tree.append(" (X ").append(bracketSafe(w)).append(')');
    }
    tree.append("))");
    out.println(tree);
    out.println();
    for (int n = 1; n <= words.length; n++) {
      String head = n == 1 ? "ROOT-0" : words[n - 2] + "-" + (n - 1);
      out.println("dep(" + head + ", " + words[n - 1] + "-" + n + ")");
    }
    out.println();
  }

  // Keeps the tree's brackets balanced, as the real parser's -LRB-/-RRB- do.
  private static String bracketSafe(String word) {
    return word.replace("(", "-LRB-").replace(")", "-RRB-");
  }
}
