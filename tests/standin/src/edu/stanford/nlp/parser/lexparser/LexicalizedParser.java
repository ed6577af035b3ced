// test scaffolding: a stand-in for the Stanford Parser, never shipped as a parser; its output is
// placeholder trees.
//
// It accepts the same command line Quillmark's generated script uses and
// prints deterministic output built from the input words, so tests can tell
// which text an output came from. Its messages, their stream and its exit
// statuses follow the real parser's: a missing model or text ends the run
// with status 1 and "Unable to open ...", and texts after a missing one are
// not parsed.
//
// File names arrive through argv, which the JVM decodes with the locale's
// charset: tests must run it under a UTF-8 locale (e.g. LANG=C.UTF-8), since
// with LANG unset or C, non-ASCII names get mangled before main() sees them.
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

    int words = 0;
    int sentenceCount = 0;

    for (; i < args.length; i++) {
      String file = args[i];
      String text;
      if (new File(file).isDirectory()) {
        text = ""; // the real parser reads a folder as an empty text
      } else {
        try (InputStream in = new FileInputStream(file)) {
          // Lenient decoding: malformed bytes become U+FFFD rather than failing.
          text = new String(in.readAllBytes(), StandardCharsets.UTF_8);
        } catch (IOException e) {
          out.flush();
          err.println("Exception in thread \"main\" edu.stanford.nlp.io.RuntimeIOException: "
              + "edu.stanford.nlp.process.DocumentPreprocessor: Could not open path " + file);
          err.println("Caused by: " + unableToOpen(file));
          return 1;
        }
      }
      err.println("Parsing file: " + file);
      List<String> sentences = splitSentences(text);
      for (String sentence : sentences) {
        // Words are whitespace-separated tokens; punctuation stays attached.
        String[] sentenceWords = sentence.split("\\s+");
        sentenceCount++;
        words += sentenceWords.length;
        err.println(
            "Parsing [sent. " + sentenceCount + " len. " + sentenceWords.length + "]: " + sentence);
        printSentence(sentenceWords, out);
      }
      out.flush();
      err.println("Parsed file: " + file + " [" + sentences.size() + " sentences].");
    }
    err.println("Parsed " + words + " words in " + sentenceCount + " sentences.");
    return 0;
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
