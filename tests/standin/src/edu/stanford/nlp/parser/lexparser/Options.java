// test scaffolding: a stand-in for the Stanford Parser, never shipped as a parser.
//
// The few test options of the parser that Quillmark's own entry point sets.
package edu.stanford.nlp.parser.lexparser;

public class Options {
  boolean writeOutputFiles;
  String outputFilesDirectory = "";
  String outputFilesExtension = "stp";
}
