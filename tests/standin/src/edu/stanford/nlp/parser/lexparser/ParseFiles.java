// test scaffolding: a stand-in for the Stanford Parser, never shipped as a parser; its output is
// placeholder trees.
//
// The parser's file parsing as Quillmark's own entry point calls it: the texts named from
// `argIndex` on, each into its own file with -writeOutputFiles, else to standard output as it is
// at the call. A text
// that cannot be opened throws, as the real one does.
package edu.stanford.nlp.parser.lexparser;

import java.io.File;
import java.io.FileDescriptor;
import java.io.FileNotFoundException;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.function.Function;

public class ParseFiles {
  public static void parseFiles(String[] args, int argIndex, boolean tokenized,
      Object tokenizerFactory, String elementDelimiter, String sentenceDelimiter,
      Function<Object, Object> escaper, String tagDelimiter, Options op, TreePrint treePrint,
      LexicalizedParser parser) throws FileNotFoundException {
    PrintStream err =
        new PrintStream(new FileOutputStream(FileDescriptor.err), true, StandardCharsets.UTF_8);
    LexicalizedParser.Totals totals = new LexicalizedParser.Totals();
    for (int i = argIndex; i < args.length; ++i) {
      PrintStream out = op.writeOutputFiles
          ? new PrintStream(new FileOutputStream(op.outputFilesDirectory + File.separator
                                + new File(args[i]).getName() + "." + op.outputFilesExtension),
              false, StandardCharsets.UTF_8)
          : new PrintStream(System.out, false, StandardCharsets.UTF_8);
      try {
        LexicalizedParser.parseFile(args[i], out, err, totals);
      } finally {
        out.flush();
        if (op.writeOutputFiles)
          out.close();
      }
    }
    err.println("Parsed " + totals.words + " words in " + totals.sentences + " sentences.");
  }
}
