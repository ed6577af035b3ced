// test scaffolding: a stand-in for the Stanford Parser, never shipped as a parser.
//
// Stands in for the parser's output formats, which the stand-in always prints one way.
package edu.stanford.nlp.parser.lexparser;

public class TreePrint {}
