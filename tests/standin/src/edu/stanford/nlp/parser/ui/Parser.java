// test scaffolding: a stand-in for the Stanford Parser, never shipped as a parser; its output is
// placeholder trees.
//
// Stands in for the parser's graphical window: it opens nothing, it only
// appends one line saying it started, so tests can check how it was launched.
package edu.stanford.nlp.parser.ui;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;

public class Parser {
  public static void main(String[] args) {
    String cwd = System.getProperty("user.dir");
    String recordEnv = System.getenv("QUILLMARK_STANDIN_GUI_RECORD");
    Path record = (recordEnv != null && !recordEnv.isEmpty())
        ? Paths.get(recordEnv)
        : Paths.get(cwd, "standin-gui-record.txt");

    StringBuilder line = new StringBuilder("cwd=").append(cwd).append("\targs=");
    for (int i = 0; i < args.length; i++) {
      if (i > 0) {
        line.append('\t');
      }
      line.append(args[i]);
    }
    line.append('\n');

    try {
      // APPEND so that several starts leave several lines.
      Files.write(record, line.toString().getBytes(StandardCharsets.UTF_8),
          StandardOpenOption.CREATE, StandardOpenOption.APPEND, StandardOpenOption.WRITE);
    } catch (IOException e) {
      System.err.println(e);
      System.exit(1);
    }
    System.exit(0);
  }
}
