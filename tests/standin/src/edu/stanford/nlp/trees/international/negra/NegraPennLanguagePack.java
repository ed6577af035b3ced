// test scaffolding: a stand-in for the Stanford Parser, never shipped as a parser.
package edu.stanford.nlp.trees.international.negra;

public class NegraPennLanguagePack extends edu.stanford.nlp.trees.TreebankLanguagePack {}
