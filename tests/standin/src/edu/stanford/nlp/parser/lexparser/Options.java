// test scaffolding: a stand-in for the Stanford Parser, never shipped as a parser.
//
// The few test options of the parser that Quillmark's own entry point sets, and the output formats.
package edu.stanford.nlp.parser.lexparser;

import java.util.Arrays;
import java.util.List;

public class Options {
  List<String> outputFormats = Arrays.asList("penn", "typedDependencies");
  int maxLength;
  boolean writeOutputFiles;
  String outputFilesDirectory = "";
  String outputFilesExtension = "stp";
}
