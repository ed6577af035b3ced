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
// A model file may say what model it stands for, a line each: "language German" (or Chinese;
// English otherwise), "typed-dependencies no", "encoding ISO-8859-1" (the encoding it reads texts
// in when -encoding names none) and "needs-ejml yes" (it then loads a class of EJML, which must be
// on the class path). "broken" makes it unreadable. As with the real parser, -outputFormat takes
// a list of penn, oneline, wordsAndTags, typedDependencies, typedDependenciesCollapsed and
// conll2007; those made of dependencies end the run for a model without typed dependencies. The
// output is written in the texts' encoding. -maxLength skips longer sentences as the parser does.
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
import java.nio.charset.Charset;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

public class LexicalizedParser {
  private static final String FORMAT = "penn,typedDependencies";
  private static final List<String> FORMATS = Arrays.asList("penn", "oneline", "wordsAndTags",
      "typedDependencies", "typedDependenciesCollapsed", "conll2007");
  private static final List<String> DEPENDENCY_FORMATS =
      Arrays.asList("typedDependencies", "typedDependenciesCollapsed", "conll2007");

  public static void main(String[] args) {
    // Explicit UTF-8 so output does not depend on the JVM's default charset. Through System.out,
    // as the parser writes, which only notes a failed write.
    PrintStream out = new PrintStream(System.out, false, StandardCharsets.UTF_8);
    PrintStream err =
        new PrintStream(new FileOutputStream(FileDescriptor.err), true, StandardCharsets.UTF_8);
    int status = run(args, out, err);
    out.flush();
    err.flush();
    System.exit(status);
  }

  private static int run(String[] args, PrintStream out, PrintStream err) {
    if (args.length < 1 || !args[0].equals("-outputFormat")) {
      err.println("Missing -outputFormat \"" + FORMAT + "\"");
      usage(err);
      return 1;
    }
    int i = 0;
    final List<String> flags = new ArrayList<>();
    while (i + 1 < args.length && args[i].startsWith("-")) {
      flags.add(args[i++]);
      flags.add(args[i++]);
    }
    if (args.length - i < 2) {
      usage(err);
      return 1;
    }
    String model = args[i++];

    final LexicalizedParser parser;
    try {
      parser = loadModel(model, flags.toArray(new String[0]));
    } catch (IllegalArgumentException | UnsupportedOperationException | NoClassDefFoundError e) {
      err.println("Exception in thread \"main\" " + e);
      return 1;
    } catch (RuntimeException e) {
      err.println(e.getMessage());
      err.println("Exception in thread \"main\" java.lang.NullPointerException: no parser loaded");
      return 1;
    }
    final PrintStream encoded =
        new PrintStream(System.out, false, Charset.forName(parser.params.outputEncoding));

    final Totals totals = new Totals();
    for (; i < args.length; i++) {
      try {
        parser.parseFile(args[i], encoded, err, totals);
      } catch (RuntimeException e) {
        encoded.flush();
        err.println("Exception in thread \"main\" " + e.getMessage());
        return 1;
      }
      encoded.flush();
    }
    err.println("Parsed " + totals.words + " words in " + totals.sentences + " sentences.");
    return 0;
  }

  static final class Totals {
    int words;
    int sentences;
  }

  private final Options op;
  private final TreebankLangParserParams params;
  private final edu.stanford.nlp.trees.TreebankLanguagePack pack;

  private LexicalizedParser(Options op, TreebankLangParserParams params,
      edu.stanford.nlp.trees.TreebankLanguagePack pack) {
    this.op = op;
    this.params = params;
    this.pack = pack;
  }

  public static LexicalizedParser loadModel(String model, String... flags) {
    final List<String> lines;
    try {
      lines = Files.readAllLines(Paths.get(model), StandardCharsets.ISO_8859_1);
    } catch (IOException e) {
      throw new RuntimeException(unableToOpen(model));
    }
    String language = "English", encoding = "UTF-8";
    boolean typed = true;
    for (String line : lines) {
      if (line.equals("broken"))
        throw new RuntimeException("java.io.StreamCorruptedException: invalid stream header");
      if (line.startsWith("language "))
        language = line.substring(9);
      if (line.equals("typed-dependencies no"))
        typed = false;
      if (line.startsWith("encoding "))
        encoding = line.substring(9);
      if (line.equals("needs-ejml yes")) {
        try {
          Class.forName("org.ejml.simple.SimpleBase");
        } catch (ClassNotFoundException e) {
          throw new NoClassDefFoundError("org/ejml/simple/SimpleBase");
        }
      }
    }
    System.err.println("Loading parser from serialized file " + model + " ... done [0.0 sec].");
    final Options op = new Options();
    final TreebankLangParserParams params = new TreebankLangParserParams(encoding);
    final edu.stanford.nlp.trees.TreebankLanguagePack pack =
        edu.stanford.nlp.trees.TreebankLanguagePack.of(language, typed);
    for (int k = 0; k < flags.length; ++k) {
      switch (flags[k]) {
        case "-outputFormat":
          op.outputFormats = Arrays.asList(flags[++k].split(","));
          for (String format : op.outputFormats) {
            if (!FORMATS.contains(format))
              throw new IllegalArgumentException("unknown output format " + format);
            if (!typed && DEPENDENCY_FORMATS.contains(format))
              throw new UnsupportedOperationException("No GrammaticalStructureFactory (typed "
                  + "dependencies) available for language/treebank " + pack.getClass().getName());
          }
          break;
        case "-encoding":
          params.setInputEncoding(flags[++k]);
          params.setOutputEncoding(flags[k]);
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
        case "-maxLength":
          op.maxLength = Integer.parseInt(flags[++k]);
          break;
        default:
          throw new IllegalArgumentException("unknown option " + flags[k]);
      }
    }
    return new LexicalizedParser(op, params, pack);
  }

  public edu.stanford.nlp.trees.TreebankLanguagePack treebankLanguagePack() {
    return pack;
  }

  public TreebankLangParserParams getTLPParams() {
    return params;
  }

  public Options getOp() {
    return op;
  }

  public TreePrint getTreePrint() {
    return new TreePrint();
  }

  // One text, as the parser's file parsing takes it: the output goes to `out`, or with
  // -writeOutputFiles to the named folder, as the text's file name with the extension added.
  void parseFile(String file, PrintStream out, PrintStream err, Totals totals) {
    String text;
    if (new File(file).isDirectory()) {
      text = ""; // the real parser reads a folder as an empty text
    } else {
      try (InputStream in = new FileInputStream(file)) {
        // Lenient decoding: malformed bytes become U+FFFD rather than failing.
        text = new String(in.readAllBytes(), Charset.forName(params.inputEncoding));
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
      if (op.maxLength > 0 && sentenceWords.length > op.maxLength) {
        err.println("Sentence too long (or zero words).");
        out.println("(())");
        out.println();
        continue;
      }
      printSentence(sentenceWords, out, op.outputFormats);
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

  private static void printSentence(String[] words, PrintStream out, List<String> formats) {
    StringBuilder tree = new StringBuilder("(ROOT (S");
    for (String w : words) {
      for (String token : tokens(w)) tree.append(" (X ").append(bracketSafe(token)).append(')');
    }
    tree.append("))");
    if (formats.contains("penn")) {
      out.println(tree);
      out.println();
    }
    if (!formats.contains("typedDependencies"))
      return;
    for (int n = 1; n <= words.length; n++) {
      String head = n == 1 ? "ROOT-0" : words[n - 2] + "-" + (n - 1);
      out.println("dep(" + head + ", " + words[n - 1] + "-" + n + ")");
    }
    out.println();
  }

  // As the parser's tokenizer, splits a word before the signs and control characters of Latin-1's
  // upper half, which is what UTF-8 read as Latin-1 is full of.
  private static List<String> tokens(String word) {
    final List<String> tokens = new ArrayList<>();
    int start = 0;
    for (int k = 1; k < word.length(); ++k) {
      if (word.charAt(k) >= '\u0080' && word.charAt(k) <= '\u00BF') {
        tokens.add(word.substring(start, k));
        start = k;
      }
    }
    tokens.add(word.substring(start));
    return tokens;
  }

  // Keeps the tree's brackets balanced, as the real parser's -LRB-/-RRB- do.
  private static String bracketSafe(String word) {
    return word.replace("(", "-LRB-").replace(")", "-RRB-");
  }
}
